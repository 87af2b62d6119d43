// Loads a plug-in module and finds its three entry points, as the host's loader does.
#pragma once

#include <string>

#include "hostapi/effect_api.h"
#include "hostapi/plugin_data.h"

namespace headless {

class LoadedModule {
public:
    // Throws std::runtime_error with the loader's message when the file cannot be loaded or an
    // entry point is missing.
    explicit LoadedModule(const std::string &path);
    ~LoadedModule();
    LoadedModule(const LoadedModule &) = delete;
    LoadedModule &operator=(const LoadedModule &) = delete;

    const std::string &path() const { return path_; }
    PF_EffectMainFunc effectMain() const { return effectMain_; }
    PF_PluginDataEntryFunction2Func dataEntry2() const { return dataEntry2_; }
    PF_PluginDataEntryFunctionFunc dataEntry() const { return dataEntry_; }

private:
    void *symbol(const char *name) const;

    std::string path_;
    void *handle_ = nullptr;
    PF_EffectMainFunc effectMain_ = nullptr;
    PF_PluginDataEntryFunction2Func dataEntry2_ = nullptr;
    PF_PluginDataEntryFunctionFunc dataEntry_ = nullptr;
};

}  // namespace headless
