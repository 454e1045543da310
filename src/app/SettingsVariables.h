#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

// Process-wide settings. IConfigureService loads and saves them; some panels read or assign
// them directly, and such direct writes reach the settings file at the next save.
extern QString appName;
extern QString appVersion;
extern QString companyName;
extern QString logoFileName;
extern QString languageId;
extern QString photoPath;
extern QString photoFormat;
extern QString videoPath;
extern QString videoFormat;
extern QColor pencilColor;
extern int pencilThickness;
extern int pencilTransparent;
extern int eraseSize;
extern QSize cameraResolution;
extern int cameraExposure;
extern int cameraFocus;
extern QRect freeCaptureRect;
extern QString fileDialogDir;
extern bool wifiCameraMode;
extern QString rtspUrl;
// The wireless camera's address; one host serves both the stream and the command link.
extern QString wifiHost;
extern int wifiPort;

// UI scale factors against a 1920 x 1080 reference screen, written once at start-up.
extern double uiScale;
extern double uiScaleX;
extern double uiScaleY;
extern double boardUiScale;
extern double boardUiScaleX;
extern double boardUiScaleY;
