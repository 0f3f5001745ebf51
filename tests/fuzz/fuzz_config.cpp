// The remote configuration texts: the input is texts 0, 2, 3 and 4 separated by newlines; the level order,
// the shown levels and the delays are built from them, and must stay inside their tables.
#include "app/Globals.h"
#include "app/RemoteConfig.h"
#include "bridge/BridgeClass.h"
#include "engine/Bridge.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gk;
    fuzz::folder();
    static std::map<int, std::string> texts;
    texts.clear();
    std::string in(reinterpret_cast<const char*>(data), size);
    int keys[] = {0, 2, 3, 4};
    size_t at = 0;
    for (int k : keys) {
        size_t nl = in.find('\n', at);
        texts[k] = in.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    jni::unregisterAll();
    jni::registerStatic(AppActivityClassName, "Show_Level_call", "(I)Ljava/lang/String;",
                        [](const std::vector<jni::Arg>& a) {
                            auto it = texts.find(std::get<int>(a[0]));
                            return jni::Value::string(it == texts.end() ? "" : it->second);
                        });
    Globals_Reset();
    FIR_CONFIG* c = FIR_CONFIG::create();
    c->Level_Count = 27;
    c->Firebase_Init();
    if (Total_Show_Lvl < 0 || Total_Show_Lvl > 27) __builtin_trap();
    for (int i = 1; i <= Total_Show_Lvl; ++i)
        if (Show_Lvl_Thumb[i] < 1 || Show_Lvl_Thumb[i] > 27) __builtin_trap();
    fuzz::frames(1);  // the unadopted layer is destroyed at the end of a frame
    return 0;
}
