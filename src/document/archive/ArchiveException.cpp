/*
 * Builds the whole message at construction, cause first: EndOfFile with the detail "file ended
 * early" reads "unexpected end of archive: file ended early".
 */
#include "document/archive/ArchiveException.h"

namespace {

const char* CauseText(ArchiveError code) {
    switch (code) {
    case ArchiveError::Generic: return "archive error";
    case ArchiveError::EndOfFile: return "unexpected end of archive";
    case ArchiveError::BadIndex: return "bad object index";
    case ArchiveError::BadClass: return "bad class";
    case ArchiveError::BadSchema: return "bad schema";
    }
    // Reached only by a value that matches no enumerator.
    return "archive error";
}

}  // namespace

ArchiveException::ArchiveException(ArchiveError code, std::string detail)
    : code_(code), message_(std::string(CauseText(code)) + ": " + detail) {}
