#pragma once

#include <QString>

// Where the OCR engine's English model is looked up: $TESSDATA_PREFIX, else the system folder.
QString ocrTessdataFolder();

// Loads the OCR engine library early and checks that its English model is installed, logging
// the outcome. The library stays loaded for the life of the process.
bool preloadOcrEngineLibrary();
