// libFuzzer target: arbitrary bytes as a prefs.js text. The reader must stay within the
// text whatever it holds, and a text it takes must stay complete: a statement after it is
// read, and wins over what the text said of the same name. Any difference aborts, which
// libFuzzer records as a crash.

#include "app/PrefsFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    const std::optional<TPrefsFile> Prefs = TPrefsFile::FromText(Text);
    if (!Prefs)
        return 0;
    const std::string Longer = std::string(Text) + "\nuser_pref(\"fuzz.check\", \"v\\u00e9\");\n";
    const std::optional<TPrefsFile> Again = TPrefsFile::FromText(Longer);
    if (!Again || Again->String("fuzz.check") != "v\xC3\xA9") {
        std::fprintf(stderr, "MISMATCH: a statement after a text that was taken is lost\n");
        std::abort();
    }
    return 0;
}
