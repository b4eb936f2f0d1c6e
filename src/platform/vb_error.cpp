/*
 * Turns error numbers into the exceptions the program throws. defaultText gives the classic text
 * of a number. The two fileError overloads map a system error number onto one of four classic
 * numbers while keeping the system's or the writer's own text. The refusal overload takes only its
 * number from the errno mapping, so both overloads classify the same error alike.
 */
#include "platform/vb_error.h"

#include <cerrno>

#include "platform/refusal_words.h"

namespace sq {

std::string VbError::defaultText(int number) {
    switch (number) {
        case kInvalidCall:
            return "Invalid procedure call or argument";
        case kOverflow:
            return "Overflow";
        case kSubscriptOutOfRange:
            return "Subscript out of range";
        case kDivisionByZero:
            return "Division by zero";
        case kTypeMismatch:
            return "Type mismatch";
        case kDeviceIoError:
            return "Device I/O error";
        case kDiskFull:
            return "Disk full";
        case kFileNotFound:
            return "File not found";
        case kPermissionDenied:
            return "Permission denied";
        case kPathNotFound:
            return "Path not found";
        case kObjectNotSet:
            return "Object variable not set";
        case kInvalidPropertyValue:
            return "Invalid property value";
        default:
            // Any other number, 1004 say, reads "Error 1004".
            return "Error " + std::to_string(number);
    }
}

VbError fileError(int systemError) {
    // Anything unlisted, kNotRegularFile included, stays 57.
    int number = kDeviceIoError;
    switch (systemError) {
        case ENOENT:
        case ENOTDIR:
            number = kPathNotFound;
            break;
        case EACCES:
        case EPERM:
        case EROFS:
        case EBUSY:
        case ETXTBSY:
            number = kPermissionDenied;
            break;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            number = kDiskFull;
            break;
        default:
            break;
    }
    // The text is the reason's own rather than defaultText's: ENOENT gives number 76 with
    // strerror's wording, not "Path not found".
    return VbError(number, fileErrorText(systemError));
}

VbError fileError(const WriteRefusal& refusal) {
    return VbError(fileError(refusal.error).number(), refusalText(refusal), pathNamedBy(refusal));
}

}  // namespace sq
