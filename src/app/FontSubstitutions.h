#pragma once

// Maps the Windows font families the UI names onto installed families of the same metrics.
void registerFontSubstitutions();
