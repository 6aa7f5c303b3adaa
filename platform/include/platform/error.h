#pragma once
// Last-error model of the stand-in: every failing call sets a Windows error code,
// and the programs show the system's own (French) description of it.
#include <cstdint>
#include <string>

namespace platform {

// Windows error codes the stand-in reports (same numbers as winerror.h).
enum : uint32_t {
  kErrorSuccess = 0,
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
  kErrorAccessDenied = 5,
  kErrorInvalidHandle = 6,
  kErrorNotReady = 21,
  kErrorDiskFull = 112,
  kErrorSharingViolation = 32,
  kErrorFileExists = 80,
  kErrorInvalidParameter = 87,
  kErrorInvalidName = 123,
  kErrorDirNotEmpty = 145,
  kErrorAlreadyExists = 183,
  kErrorMoreData = 234,
  kErrorNoMoreItems = 259,
  kErrorNoMoreFiles = 18,
  kErrorBadPathname = 161,
  kErrorFilenameExcedRange = 206,  // a path longer than MAX_PATH
  kErrorDirectory = 267,
  kErrorRegistryCorrupt = 1015,
};

uint32_t last_error();
void set_last_error(uint32_t code);

// The system's description of an error code, in French, as FormatMessage gives
// it on a French Windows (ends with a period, no line break).
std::string error_description(uint32_t code);

}  // namespace platform
