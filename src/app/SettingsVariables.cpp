/*
 * Defines the process-wide settings with their start values: strings empty, numbers zero, the
 * camera resolution an invalid size, the screen scale factors zero and the board ones one until
 * start-up writes them.
 */
#include "app/SettingsVariables.h"

QString appName;
QString appVersion;
QString companyName;
QString logoFileName;
QString languageId;
QString photoPath;
QString photoFormat;
QString videoPath;
QString videoFormat;
QColor pencilColor;
int pencilThickness = 0;
int pencilTransparent = 0;
int eraseSize = 0;
QSize cameraResolution(-1, -1);
int cameraExposure = 0;
int cameraFocus = 0;
QRect freeCaptureRect(0, 0, 0, 0);
QString fileDialogDir;
bool wifiCameraMode = false;
QString rtspUrl;
QString wifiHost;
int wifiPort = 5324;

double uiScale = 0;
double uiScaleX = 0;
double uiScaleY = 0;
double boardUiScale = 1.0;
double boardUiScaleX = 1.0;
double boardUiScaleY = 1.0;
