/*
 * Builds and compares the values of a record document and holds the string helpers of the format.
 * Read and Write only pass on to NrbfReader and NrbfWriter. Numbers travel as raw bits in Value,
 * so comparing two values compares bits, not numbers.
 */
#include "platform/Nrbf.h"

#include <cstring>
#include <map>

#include "platform/NrbfReader.h"
#include "platform/NrbfRules.h"
#include "platform/NrbfWriter.h"

namespace korvex {

Nrbf::Value Nrbf::Value::Int32(int32_t v) {
    Value r;
    r.kind = Kind::Primitive;
    r.primitive = PrimitiveType::Int32;
    // Going through uint32_t leaves the upper half of bits zero: -1 is stored as 0xffffffff, the
    // same as four bytes read from a stream, so the two compare equal.
    r.bits = static_cast<uint32_t>(v);
    return r;
}

Nrbf::Value Nrbf::Value::Single(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Value r;
    r.kind = Kind::Primitive;
    r.primitive = PrimitiveType::Single;
    r.bits = bits;
    return r;
}

Nrbf::Value Nrbf::Value::Ref(int32_t id) {
    Value r;
    r.kind = Kind::Object;
    r.objectId = id;
    return r;
}

float Nrbf::Value::AsSingle() const {
    const uint32_t b = static_cast<uint32_t>(bits);
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

bool Nrbf::Object::operator==(const Object& o) const {
    // Two objects may share one layout or hold equal copies of it. The pointer test settles the
    // shared case and the case where neither has a layout.
    const bool sameLayout =
        classInfo == o.classInfo || (classInfo && o.classInfo && *classInfo == *o.classInfo);
    return id == o.id && kind == o.kind && sameLayout && values == o.values && text == o.text &&
           elementType == o.elementType;
}

const Nrbf::Object* Nrbf::Document::Find(int32_t id) const {
    for (const Object& o : objects)
        if (o.id == id) return &o;
    return nullptr;
}

const Nrbf::Library* Nrbf::Document::FindLibrary(int32_t id) const {
    for (const Library& l : libraries)
        if (l.id == id) return &l;
    return nullptr;
}

bool Nrbf::Document::SameAs(const Document& other) const {
    if (rootId != other.rootId || headerId != other.headerId || objects.size() != other.objects.size() ||
        libraries.size() != other.libraries.size())
        return false;
    // With equal counts and unique ids on both sides, finding each of our objects over there is
    // enough; nothing extra can be left in the other document.
    std::map<int32_t, const Object*> theirs;
    for (const Object& o : other.objects) theirs[o.id] = &o;
    for (const Object& o : objects) {
        const auto it = theirs.find(o.id);
        if (it == theirs.end() || !(o == *it->second)) return false;
    }
    for (const Library& l : libraries) {
        const Library* t = other.FindLibrary(l.id);
        if (!t || !(*t == l)) return false;
    }
    return true;
}

Result<Nrbf::Document> Nrbf::Read(std::string_view bytes, const Limits& limits) {
    return NrbfReader::Read(bytes, limits);
}

Result<std::string> Nrbf::Write(const Document& document) {
    return NrbfWriter::Write(document);
}

void Nrbf::AppendString(std::string& out, std::string_view text) {
    uint32_t n = static_cast<uint32_t>(text.size());
    while (n >= 0x80) {
        // The cast keeps the low eight bits, and the top one says that more follows. A length of
        // 300 (0x12c) gives 0xac, then 300 >> 7 = 2 gives 0x02.
        out.push_back(static_cast<char>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
    out.append(text);
}

bool Nrbf::IsValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const int n = NrbfRules::Utf8Length(s[i]);
        // Checking the remaining size first keeps the reads of s[i + k] below inside the text when
        // a character is cut off at the end.
        if (n == 0 || size - i < static_cast<size_t>(n)) return false;
        for (int k = 1; k < n; ++k)
            if ((s[i + k] & 0xc0) != 0x80) return false;
        // Overlong forms, UTF-16 surrogates and values past U+10FFFF.
        if (n == 3 && s[i] == 0xe0 && s[i + 1] < 0xa0) return false;
        // ED A0 80 would be U+D800, the first surrogate; ED 9F BF is U+D7FF and passes.
        if (n == 3 && s[i] == 0xed && s[i + 1] >= 0xa0) return false;
        if (n == 4 && s[i] == 0xf0 && s[i + 1] < 0x90) return false;
        // F4 90 80 80 would be U+110000, one past the last code point.
        if (n == 4 && s[i] == 0xf4 && s[i + 1] >= 0x90) return false;
        i += n;
    }
    return true;
}

}  // namespace korvex
