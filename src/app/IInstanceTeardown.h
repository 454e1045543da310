#pragma once

#include <functional>

// Single instances that are widgets must be destroyed while the application object still
// exists. Their getters register a deleter here; main releases them, newest first, once the
// event loop has returned.
class IInstanceTeardown
{
public:
    static void add(std::function<void()> deleter);
    static void releaseAll();
};
