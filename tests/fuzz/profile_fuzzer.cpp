// Feeds arbitrary bytes to the profile reader: it must never crash, read out of bounds or hang,
// and whatever it reads must write out as a sound profile that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shell/profile_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qob::ProfileParseResult first = qob::ParseProfileImage({data, size});
    qob::ProfileBytes image = qob::BuildProfileImage(first.store);
    qob::ProfileParseResult second = qob::ParseProfileImage(image);
    if (second.damaged || !(second.store == first.store)) std::abort();
    return 0;
}
