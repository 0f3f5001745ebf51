/*
 * Holds one process-wide AppInfo, which keeps its defaults until setAppInfo replaces it whole.
 */
#include "engine/AppInfo.h"

#include <utility>

namespace gk {

namespace {
AppInfo& current() {
    static AppInfo info;
    return info;
}
}  // namespace

const AppInfo& appInfo() {
    return current();
}
void setAppInfo(AppInfo info) {
    current() = std::move(info);
}

}  // namespace gk
