/*
 * Keeps a process-wide list of deleters; releaseAll takes each one off the back before calling it,
 * so they run newest first and any added meanwhile also run.
 */
#include "app/IInstanceTeardown.h"

#include <vector>

namespace {

std::vector<std::function<void()>>& deleters()
{
    static std::vector<std::function<void()>> list;
    return list;
}

} // namespace

void IInstanceTeardown::add(std::function<void()> deleter)
{
    deleters().push_back(std::move(deleter));
}

void IInstanceTeardown::releaseAll()
{
    auto& list = deleters();
    while (!list.empty()) {
        auto deleter = std::move(list.back());
        list.pop_back();
        deleter();
    }
}
