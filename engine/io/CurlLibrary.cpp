#include "engine/io/CurlLibrary.h"

namespace engine {
namespace {

bool bindCurl(SharedLibrary& library, CurlFunctions& table) {
    TV_CURL_FUNCTIONS(TV_LIBRARY_BIND)
    // Once per process, before any handle; a failure shows as the first handle that cannot be made.
    table.curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
}

}  // namespace

const CurlFunctions* loadCurl(const char* file, std::string& error) {
    return CurlLibrary::load(file, bindCurl, error);
}

}  // namespace engine
