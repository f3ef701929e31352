#pragma once
// Rules the NRBF reader and writer share: sizes of primitives, what a member may hold, and the
// check of a whole document, so that every document read is one that can be written.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Nrbf.h"

namespace korvex {

class NrbfRules {
  public:
    // Bytes of a primitive in the stream; 0 for the ones of variable length (Char, Decimal) and
    // for the types that are no primitive values at all (Null, String, gaps in the numbering).
    static int PrimitiveSize(Nrbf::PrimitiveType t);
    static bool IsValuePrimitive(Nrbf::PrimitiveType t);
    // Bytes of the UTF-8 sequence that starts with `lead`, or 0 for a byte no sequence starts with.
    static int Utf8Length(unsigned char lead);
    // One character of the runtime's char type: a single UTF-16 unit, so at most three UTF-8 bytes.
    static bool IsOneChar(std::string_view text);
    static const char* RecordName(uint8_t type);
    static bool IsClassRecord(Nrbf::RecordType t);
    static bool IsArrayRecord(Nrbf::RecordType t);

    using ObjectIndex = std::unordered_map<int32_t, const Nrbf::Object*>;
    static ObjectIndex IndexOf(const Nrbf::Document& doc);
    // "" for a consistent document (unique ids, resolvable references, values that fit their
    // members), otherwise what is wrong.
    static std::string CheckDocument(const Nrbf::Document& doc);
};

}  // namespace korvex
