#pragma once
// Internal to engine/io: the libcurl functions HttpClient calls, loaded with the library by the HTTP
// worker when the first request is made (core/SharedLibrary.h); a run that makes none never loads
// libcurl or the TLS and protocol libraries it brings.
#include <curl/curl.h>

#include <string>

#include "engine/core/SharedLibrary.h"

namespace engine {

// clang-format off
#define TV_CURL_FUNCTIONS(X) \
    X(curl_global_init) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt) \
    X(curl_easy_getinfo) X(curl_easy_strerror) X(curl_multi_init) X(curl_multi_cleanup) \
    X(curl_multi_add_handle) X(curl_multi_remove_handle) X(curl_multi_perform) \
    X(curl_multi_info_read) X(curl_multi_poll) X(curl_multi_wakeup)
// clang-format on

struct CurlFunctions {
    TV_CURL_FUNCTIONS(TV_LIBRARY_SLOT)
};

using CurlLibrary = LibraryTable<CurlFunctions>;

// Loads libcurl from `file` and initialises it once (curl_global_init): its functions, or null with
// why not.
const CurlFunctions* loadCurl(const char* file, std::string& error);

}  // namespace engine
