/*
 * Builds the one exception type the libraries throw: the constructor keeps number, source and
 * description, and gives runtime_error the description as what() text, or "Automation error
 * <number>" when it is empty. runtimeDescription maps known run-time numbers to English text;
 * raiseRuntime throws with that text, raise with the caller's own.
 */
#include "automation_error.h"

namespace automation {

AutomationError::AutomationError(std::int32_t number, std::string source, std::string description)
    : std::runtime_error(description.empty() ? "Automation error " + std::to_string(number) : description),
      number_(number),
      source_(std::move(source)),
      description_(std::move(description)) {}

std::string runtimeDescription(std::int32_t number) {
    switch (number) {
    case errInvalidCall: return "Invalid procedure call or argument";
    case errOverflow: return "Overflow";
    case errOutOfMemory: return "Out of memory";
    case errSubscript: return "Subscript out of range";
    case errTypeMismatch: return "Type mismatch";
    case errBadFileName: return "Bad file name or number";
    case errFileNotFound: return "File not found";
    case errInputPastEnd: return "Input past end of file";
    case errPermissionDenied: return "Permission denied";
    case errPathFileAccess: return "Path/File access error";
    case errPathNotFound: return "Path not found";
    case errTbd: return "tbd";
    case errObjectNotSet: return "Object variable or With block variable not set";
    case errInvalidFileFormat: return "Invalid file format";
    case errDuplicateKey: return "This key is already associated with an element of this collection";
    // Unlisted numbers such as errDiskFull (61) get "", so what() reads "Automation error 61"
    // while description() stays empty.
    default: return {};
    }
}

void raiseRuntime(std::int32_t number, const std::string& source) {
    throw AutomationError(number, source, runtimeDescription(number));
}

// Unlike raiseRuntime, the description is taken as given, even for standard numbers.
void raise(std::int32_t number, const std::string& source, const std::string& description) {
    throw AutomationError(number, source, description);
}

}  // namespace automation
