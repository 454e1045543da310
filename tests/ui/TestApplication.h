#pragma once

#include "app/IApplication.h"

// The application object with a main window the test chooses, or none.
class TestApplication : public IApplication
{
public:
    TestApplication(const QString& appId, int& argc, char** argv)
        : IApplication(appId, argc, argv)
    {
    }

    MainFrame* mainFrame() override { return frame; }

    MainFrame* frame = nullptr;
};
