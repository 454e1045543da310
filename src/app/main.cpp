/*
 * Runs one instance of the application: a second start messages the running one, which raises its
 * window, and exits with 1; the first sets up logging, translation and the OCR library, runs the
 * event loop, then releases its widgets.
 */
#include "app/IApplication.h"
#include "app/IInstanceTeardown.h"
#include "app/LogMessageHandler.h"
#include "app/RestartRequest.h"
#include "app/Translator.h"
#include "ocr/OcrEngineLibrary.h"

int main(int argc, char** argv)
{
    IApplication app(QStringLiteral("Lumidra"), argc, argv);
    if (app.isRunning()) {
        app.sendMessage(QStringLiteral("raise_window_noop"), 5000);
        return 1;
    }
    QObject::connect(&app, &IApplication::messageReceived, &app, [&app](const QString& message) {
        if (message == QLatin1String("raise_window_noop"))
            app.activateWindow();
    });

    installLogMessageHandler();
    loadTranslator();
    preloadOcrEngineLibrary();

    const int result = app.run();
    // Widgets go while the application object still exists: the main window, then the widget
    // single instances.
    app.destroyMainWindow();
    IInstanceTeardown::releaseAll();
    // Only after both releases above, so the successor finds neither this guard nor these windows.
    if (RestartRequest::restartIfRequested(app))
        return 0;
    return result;
}
