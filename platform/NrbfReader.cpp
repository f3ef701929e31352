/*
 * Turns a byte stream into a Document in one forward pass. Run checks the input size, reads the
 * header, then takes top-level records until the end record; objects written inside members or
 * array elements are read by recursion through ValueRecord and ObjectRecord. Each object gets its
 * place in the document before its contents are read, so the list follows the order of the stream.
 * Member references are stored as plain ids, since they may point to an object that comes later,
 * and the finished document goes through NrbfRules::CheckDocument before it is returned.
 */
#include "platform/NrbfReader.h"

#include <cstdio>
#include <map>
#include <memory>
#include <unordered_set>

#include "platform/NrbfRules.h"

namespace korvex {

namespace {

using RecordType = Nrbf::RecordType;
using BinaryType = Nrbf::BinaryType;
using PrimitiveType = Nrbf::PrimitiveType;
using Value = Nrbf::Value;
using ClassInfo = Nrbf::ClassInfo;
using Object = Nrbf::Object;
using Document = Nrbf::Document;

std::string Hex(size_t offset) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%zx", offset);
    return buf;
}

// A cursor over the input. The parsing methods return true and move pos_ forward, or record an
// error and return false, and callers stop at the first false. It neither copies the input nor the
// limits, so both must outlive it.
class Reader {
  public:
    Reader(std::string_view in, const Nrbf::Limits& limits) : in_(in), limits_(limits) {}

    Result<Document> Run() {
        if (in_.size() > limits_.maxInputBytes)
            return Error{"the file is too large (" + std::to_string(in_.size()) + " bytes, at most " +
                         std::to_string(limits_.maxInputBytes) + ")"};
        if (!Header() || !Records()) return Error{error_};
        // The end record must be the last byte; anything behind it makes the whole read fail.
        if (pos_ != in_.size())
            return Error{std::to_string(in_.size() - pos_) + " bytes after the end record at " + Hex(pos_)};
        if (std::string e = NrbfRules::CheckDocument(doc_); !e.empty()) return Error{e};
        // The move empties doc_, so a Reader is good for one Run.
        return std::move(doc_);
    }

  private:
    // Keeps the first message, which lies closest to the cause. The constant false lets callers
    // write "return test || Fail(...)".
    bool Fail(const std::string& what, size_t at) {
        if (error_.empty()) error_ = what + " at " + Hex(at);
        return false;
    }
    bool Fail(const std::string& what) { return Fail(what, pos_); }
    bool Truncated() { return Fail("the file ends inside a record", pos_); }

    // pos_ never passes the end, so the subtraction cannot wrap, while pos_ + n could for a huge
    // n.
    bool Need(size_t n) { return in_.size() - pos_ >= n || Truncated(); }
    bool U8(uint8_t& v) {
        if (!Need(1)) return false;
        v = static_cast<uint8_t>(in_[pos_++]);
        return true;
    }
    // Reads up to eight bytes, lowest first: 2C 01 00 00 gives 300. There is no sign extension, so
    // FF FF gives 0xffff and the type of the value tells how to read it.
    bool Raw(int bytes, uint64_t& v) {
        if (!Need(bytes)) return false;
        v = 0;
        for (int i = 0; i < bytes; ++i) v |= uint64_t(static_cast<uint8_t>(in_[pos_ + i])) << (8 * i);
        pos_ += bytes;
        return true;
    }
    bool I32(int32_t& v) {
        uint64_t raw;
        if (!Raw(4, raw)) return false;
        v = static_cast<int32_t>(static_cast<uint32_t>(raw));
        return true;
    }
    // A count that passes is not negative, so callers may cast it to size_t. The error points at
    // the start of the number, not behind it.
    bool Count(int32_t& v, const char* what) {
        const size_t at = pos_;
        if (!I32(v)) return false;
        return v >= 0 || Fail(std::string("negative ") + what, at);
    }
    // Reads the length seven bits at a time, low bits first, then the text: 80 01 means 0 + (1 <<
    // 7) = 128 bytes.
    bool String(std::string& out) {
        const size_t at = pos_;
        uint32_t length = 0;
        for (int i = 0;; ++i) {
            uint8_t b;
            if (!U8(b)) return false;
            // Four bytes have given 28 bits, so the fifth may add just three, for a largest length
            // of 0x7fffffff. A fifth byte with its continuation bit set is above 0x07 too and
            // fails here.
            if (i == 4 && b > 0x07) return Fail("string length prefix out of range", at);
            length |= uint32_t(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
            if (i == 4) return Fail("string length prefix out of range", at);
        }
        // Tested before the copy, so a false length cannot cause a large allocation.
        if (length > in_.size() - pos_) return Fail("string longer than the rest of the file", at);
        out.assign(in_.substr(pos_, length));
        pos_ += length;
        return Nrbf::IsValidUtf8(out) || Fail("string is not UTF-8", at);
    }
    // Reads a bare value whose type is already known. Types with a fixed size go to bits as they
    // stand; Decimal and Char have no such size and go to text.
    bool Primitive(PrimitiveType type, Value& v) {
        v = Value{};
        v.kind = Value::Kind::Primitive;
        v.primitive = type;
        if (const int size = NrbfRules::PrimitiveSize(type)) return Raw(size, v.bits);
        if (type == PrimitiveType::Decimal) return String(v.text);
        if (type != PrimitiveType::Char) return Fail("not a primitive type: " + std::to_string(int(type)));
        const size_t at = pos_;
        if (!Need(1)) return false;
        // The first byte alone tells how long the character is, so it is looked at without moving
        // pos_.
        const int n = NrbfRules::Utf8Length(static_cast<unsigned char>(in_[pos_]));
        // A four-byte UTF-8 character needs two UTF-16 units and so cannot be a single char.
        if (n == 0 || n > 3) return Fail("char is not one UTF-16 unit in UTF-8");
        if (!Need(n)) return false;
        v.text.assign(in_.substr(pos_, n));
        pos_ += n;
        return NrbfRules::IsOneChar(v.text) || Fail("char is not UTF-8", at);
    }
    bool PrimitiveTypeByte(PrimitiveType& t) {
        const size_t at = pos_;
        uint8_t b;
        if (!U8(b)) return false;
        t = static_cast<PrimitiveType>(b);
        // The cast above accepts whatever byte it is given; this test is what keeps unknown types
        // out of the document.
        return NrbfRules::IsValuePrimitive(t) || Fail("not a primitive type: " + std::to_string(b), at);
    }

    bool Header() {
        uint8_t type;
        if (!U8(type)) return false;
        if (type != uint8_t(RecordType::SerializedStreamHeader)) return Fail("no stream header", 0);
        int32_t major, minor;
        // The fields have a fixed order: both ids come before the version, so they are already in
        // the document when the version is refused.
        if (!I32(doc_.rootId) || !I32(doc_.headerId) || !I32(major) || !I32(minor)) return false;
        if (major != 1 || minor != 0)
            return Fail(
                "format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0", 0);
        return true;
    }

    // Reads the top level. It ends well only at the end record; input that stops earlier fails in
    // U8. Nulls, references and typed primitives stand for a value inside something and are
    // refused here.
    bool Records() {
        for (;;) {
            const size_t at = pos_;
            uint8_t b;
            if (!U8(b)) return false;
            const auto type = static_cast<RecordType>(b);
            if (type == RecordType::MessageEnd) return true;
            if (type == RecordType::BinaryLibrary) {
                if (!Library()) return false;
            } else if (NrbfRules::IsClassRecord(type) || NrbfRules::IsArrayRecord(type) ||
                       type == RecordType::BinaryObjectString) {
                int32_t id;
                // Top-level objects start at depth 0. Their id is not needed here, because others
                // reach them by reference.
                if (!ObjectRecord(type, at, 0, id)) return false;
            } else {
                return Fail(std::string("record ") + NrbfRules::RecordName(b) + " (" + std::to_string(b) +
                                ") is not allowed here",
                            at);
            }
        }
    }

    // Called before each addition, so objects and libraries together never exceed maxObjects.
    bool Room() {
        return doc_.objects.size() + doc_.libraries.size() < limits_.maxObjects || Fail("too many objects");
    }

    bool Library() {
        const size_t at = pos_;
        Nrbf::Library lib;
        if (!Room() || !I32(lib.id) || !String(lib.name)) return false;
        // Zero is refused as an id. insert reports false for an id already taken, so one call both
        // tests and records it.
        if (lib.id == 0 || !libraryIds_.insert(lib.id).second)
            return Fail("library id " + std::to_string(lib.id) + " is not unique", at);
        doc_.libraries.push_back(std::move(lib));
        return true;
    }

    // Adds an object shell and returns its index; its values come after its nested objects.
    bool Register(int32_t id, Object::Kind kind, size_t at, size_t& index) {
        if (!Room()) return false;
        // The id is taken before the contents are read, so an object nested inside this one cannot
        // use it again.
        if (id == 0 || !objectIds_.insert(id).second)
            return Fail("object id " + std::to_string(id) + " is not unique", at);
        Object o;
        o.id = id;
        o.kind = kind;
        // An index, not a pointer: reading nested objects appends to the same vector and may move
        // its elements.
        index = doc_.objects.size();
        doc_.objects.push_back(std::move(o));
        return true;
    }

    // Reads one object whose type byte has been consumed already; at is the position of that byte,
    // for messages. The id goes back to the caller, which may store it as a reference.
    bool ObjectRecord(RecordType type, size_t at, int depth, int32_t& id) {
        // Bounds the recursion: with a maxDepth of 64, an object at depth 64 is read and one at 65
        // is refused.
        if (depth > limits_.maxDepth) return Fail("objects nested too deeply", at);
        if (type == RecordType::BinaryObjectString) {
            std::string text;
            size_t index;
            if (!I32(id) || !String(text) || !Register(id, Object::Kind::String, at, index)) return false;
            doc_.objects[index].text = std::move(text);
            return true;
        }
        if (NrbfRules::IsArrayRecord(type)) return Array(type, at, depth, id);
        return Class(type, at, depth, id);
    }

    // Gets the layout first, either from an earlier object or from the record itself, then
    // registers the object and reads one value per member in the order of the layout.
    bool Class(RecordType type, size_t at, int depth, int32_t& id) {
        std::shared_ptr<const ClassInfo> info;
        if (type == RecordType::ClassWithId) {
            int32_t metadataId;
            if (!I32(id) || !I32(metadataId)) return false;
            const auto it = layouts_.find(metadataId);
            if (it == layouts_.end())
                return Fail("class-with-id refers to " + std::to_string(metadataId) + ", no class", at);
            // Shares the layout instead of copying it. The id may belong to any earlier object of
            // the class, including one that was itself read from a class-with-id record.
            info = it->second;
        } else {
            auto made = std::make_shared<ClassInfo>();
            made->systemClass = type == RecordType::SystemClassWithMembers ||
                                type == RecordType::SystemClassWithMembersAndTypes;
            made->hasTypes = type == RecordType::SystemClassWithMembersAndTypes ||
                             type == RecordType::ClassWithMembersAndTypes;
            int32_t count;
            if (!I32(id) || !String(made->name) || !Count(count, "member count")) return false;
            // Every member takes at least one byte for its name.
            if (static_cast<size_t>(count) > limits_.maxMembers ||
                static_cast<size_t>(count) > in_.size() - pos_)
                return Fail("member count " + std::to_string(count) + " out of range", at);
            made->members.resize(count);
            for (auto& m : made->members)
                if (!String(m.name)) return false;
            // The stream groups these parts: all names, then all type bytes, then the extra
            // details of the members that have some. This is why there are separate loops, and
            // merging them would read the wrong bytes.
            if (made->hasTypes) {
                for (auto& m : made->members) {
                    const size_t typeAt = pos_;
                    uint8_t b;
                    if (!U8(b)) return false;
                    // PrimitiveArray is the highest member type, so this one comparison makes the
                    // cast below yield a named value.
                    if (b > uint8_t(BinaryType::PrimitiveArray))
                        return Fail("not a member type: " + std::to_string(b), typeAt);
                    m.type = static_cast<BinaryType>(b);
                }
                for (auto& m : made->members) {
                    if (m.type == BinaryType::Primitive || m.type == BinaryType::PrimitiveArray) {
                        if (!PrimitiveTypeByte(m.primitive)) return false;
                    } else if (m.type == BinaryType::SystemClass) {
                        if (!String(m.className)) return false;
                    } else if (m.type == BinaryType::Class) {
                        if (!String(m.className) || !I32(m.classLibraryId)) return false;
                    }
                }
            }
            if (!made->systemClass) {
                const size_t libAt = pos_;
                if (!I32(made->libraryId)) return false;
                // A library must come before the first class that names it, so the ids seen so far
                // are enough to decide.
                if (!libraryIds_.count(made->libraryId))
                    return Fail(
                        "class names library " + std::to_string(made->libraryId) + " before it is defined",
                        libAt);
            }
            info = std::move(made);
        }
        size_t index;
        if (!Register(id, Object::Kind::Class, at, index)) return false;
        // Stored before the members are read, so that an object nested in this one, such as the
        // next node of a chain, can already use this id for its layout.
        layouts_[id] = info;
        std::vector<Value> values(info->members.size());
        for (size_t i = 0; i < values.size(); ++i)
            if (!MemberValue(*info, info->members[i], depth, values[i])) return false;
        // The object is looked up by index again, since its members may have grown the list. The
        // map keeps its own pointer to the layout.
        doc_.objects[index].classInfo = std::move(info);
        doc_.objects[index].values = std::move(values);
        return true;
    }

    // A member declared primitive is written as its bare bytes, with no record type in front.
    // Without member types nothing is known beforehand, so each value is read as a record declared
    // Object.
    bool MemberValue(const ClassInfo& info, const ClassInfo::Member& m, int depth, Value& v) {
        if (info.hasTypes && m.type == BinaryType::Primitive) return Primitive(m.primitive, v);
        const BinaryType declared = info.hasTypes ? m.type : BinaryType::Object;
        return ValueRecord(declared, depth, v, nullptr);
    }

    // One record that stands for a value. `nullRun` (arrays only) takes the length of a run of
    // nulls; elsewhere such runs are refused.
    bool ValueRecord(BinaryType declared, int depth, Value& v, int32_t* nullRun) {
        // Loops only for library records, which may stand in front of the value they are needed
        // for. Every other record returns.
        for (;;) {
            const size_t at = pos_;
            uint8_t b;
            if (!U8(b)) return false;
            const auto type = static_cast<RecordType>(b);
            // Starts from null, so a null record needs nothing more.
            v = Value{};
            auto refused = [&] {
                return Fail(std::string("record ") + NrbfRules::RecordName(b) + " (" + std::to_string(b) +
                                ") cannot stand for this value",
                            at);
            };
            switch (type) {
                case RecordType::BinaryLibrary:
                    if (!Library()) return false;
                    continue;
                case RecordType::ObjectNull:
                    return true;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!nullRun) return refused();
                    if (type == RecordType::ObjectNullMultiple256) {
                        uint8_t n;
                        if (!U8(n)) return false;
                        *nullRun = n;
                    } else if (!I32(*nullRun)) {
                        return false;
                    }
                    // Zero is refused because Array takes a run of 0 to mean that a single value
                    // was read; a negative length is refused as well.
                    return *nullRun > 0 || Fail("empty run of nulls", at);
                }
                case RecordType::MemberReference:
                    v.kind = Value::Kind::Object;
                    // Only the id is taken; whether such an object exists cannot be known yet.
                    return I32(v.objectId);
                case RecordType::MemberPrimitiveTyped: {
                    // A typed primitive names its own type, which makes sense only where the
                    // declaration leaves the type open.
                    if (declared != BinaryType::Object) return refused();
                    PrimitiveType t;
                    return PrimitiveTypeByte(t) && Primitive(t, v);
                }
                default:
                    break;
            }
            // What is left are records that write an object in place. Object accepts each of them,
            // the other declarations only their own kind: a String member takes a string record
            // but no array.
            bool allowed = false;
            if (type == RecordType::BinaryObjectString)
                allowed = declared == BinaryType::String || declared == BinaryType::Object;
            else if (NrbfRules::IsClassRecord(type))
                allowed = declared == BinaryType::Object || declared == BinaryType::SystemClass ||
                          declared == BinaryType::Class;
            else if (type == RecordType::ArraySingleObject)
                allowed = declared == BinaryType::Object || declared == BinaryType::ObjectArray;
            else if (type == RecordType::ArraySingleString)
                allowed = declared == BinaryType::Object || declared == BinaryType::StringArray;
            else if (type == RecordType::ArraySinglePrimitive)
                allowed = declared == BinaryType::Object || declared == BinaryType::PrimitiveArray;
            if (!allowed) return refused();
            v.kind = Value::Kind::Object;
            // The nested object joins the document's list, and the value keeps just its id, as it
            // would for a reference.
            return ObjectRecord(type, at, depth + 1, v.objectId);
        }
    }

    // Reads the length, checks it against the input and the limits, then fills the elements.
    // Primitive elements follow each other as bare values; the others are records, where one
    // record may stand for many nulls.
    bool Array(RecordType type, size_t at, int depth, int32_t& id) {
        int32_t length;
        if (!I32(id) || !Count(length, "array length")) return false;
        PrimitiveType elementType = PrimitiveType::Null;
        if (type == RecordType::ArraySinglePrimitive) {
            if (!PrimitiveTypeByte(elementType)) return false;
            // Every element takes at least one byte, the fixed-size ones exactly their size.
            const size_t each = std::max(1, NrbfRules::PrimitiveSize(elementType));
            // Dividing avoids a product that could overflow. With 10 bytes left and 4-byte
            // elements, 10 / 4 allows two.
            if (static_cast<size_t>(length) > (in_.size() - pos_) / each)
                return Fail("array longer than the rest of the file", at);
        }
        // The total covers the whole document and never exceeds the limit, so the subtraction
        // cannot wrap. Object and string arrays depend on this test, since a null run of five
        // bytes can claim a huge number of elements.
        if (static_cast<size_t>(length) > limits_.maxElements - elements_)
            return Fail("too many array elements", at);
        elements_ += length;
        const Object::Kind kind = type == RecordType::ArraySinglePrimitive ? Object::Kind::PrimitiveArray
                                  : type == RecordType::ArraySingleString  ? Object::Kind::StringArray
                                                                           : Object::Kind::ObjectArray;
        size_t index;
        if (!Register(id, kind, at, index)) return false;
        std::vector<Value> values;
        // Null runs allow more elements than bytes left, so the length alone is no reason to
        // reserve that much; the vector grows later if it must.
        values.reserve(std::min<size_t>(length, in_.size() - pos_));
        const BinaryType declared =
            kind == Object::Kind::StringArray ? BinaryType::String : BinaryType::Object;
        while (values.size() < static_cast<size_t>(length)) {
            const size_t elementAt = pos_;
            Value v;
            if (kind == Object::Kind::PrimitiveArray) {
                if (!Primitive(elementType, v)) return false;
                values.push_back(std::move(v));
                continue;
            }
            int32_t run = 0;
            if (!ValueRecord(declared, depth, v, &run)) return false;
            if (run == 0) {
                values.push_back(std::move(v));
                continue;
            }
            // An array of 5 with 3 elements read has room for a run of 2; a run of 3 is an error.
            if (static_cast<size_t>(run) > static_cast<size_t>(length) - values.size())
                return Fail("run of nulls past the end of the array", elementAt);
            // The added elements are default values, which are null.
            values.resize(values.size() + run);
        }
        // This reference is taken only now, because nested objects could have moved the list while
        // the elements were read.
        Object& o = doc_.objects[index];
        o.elementType = elementType;
        o.values = std::move(values);
        return true;
    }

    std::string_view in_;
    const Nrbf::Limits& limits_;
    size_t pos_ = 0;
    // Elements claimed by all arrays so far, counted before they are read.
    size_t elements_ = 0;
    std::string error_;
    Document doc_;
    // Two separate sets: an object id is compared with object ids only, a library id with library
    // ids.
    std::unordered_set<int32_t> objectIds_, libraryIds_;
    // Layouts by the id of each class object read so far, for class-with-id records.
    std::map<int32_t, std::shared_ptr<const ClassInfo>> layouts_;
};

}  // namespace

Result<Nrbf::Document> NrbfReader::Read(std::string_view bytes, const Nrbf::Limits& limits) {
    return Reader(bytes, limits).Run();
}

}  // namespace korvex
