#include "platform/Nrbf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace korvex {

namespace {

using RecordType = Nrbf::RecordType;
using BinaryType = Nrbf::BinaryType;
using PrimitiveType = Nrbf::PrimitiveType;
using Value = Nrbf::Value;
using ClassInfo = Nrbf::ClassInfo;
using Object = Nrbf::Object;
using Document = Nrbf::Document;

// Bytes of a primitive in the stream; 0 for the ones of variable length (Char, Decimal) and for
// the types that are no primitive values at all (Null, String, gaps in the numbering).
int PrimitiveSize(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            return 0;
    }
}

bool IsValuePrimitive(PrimitiveType t) {
    return PrimitiveSize(t) > 0 || t == PrimitiveType::Char || t == PrimitiveType::Decimal;
}

// Bytes of the UTF-8 sequence that starts with `lead`, or 0 for a byte no sequence starts with.
int Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

// One character of the runtime's char type: a single UTF-16 unit, so at most three UTF-8 bytes.
bool IsOneChar(std::string_view text) {
    if (text.empty()) return false;
    const int n = Utf8Length(static_cast<unsigned char>(text[0]));
    return n >= 1 && n <= 3 && static_cast<size_t>(n) == text.size() && Nrbf::IsValidUtf8(text);
}

std::string Hex(size_t offset) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%zx", offset);
    return buf;
}

const char* RecordName(uint8_t type) {
    static const char* const names[] = {"SerializedStreamHeader",
                                        "ClassWithId",
                                        "SystemClassWithMembers",
                                        "ClassWithMembers",
                                        "SystemClassWithMembersAndTypes",
                                        "ClassWithMembersAndTypes",
                                        "BinaryObjectString",
                                        "BinaryArray",
                                        "MemberPrimitiveTyped",
                                        "MemberReference",
                                        "ObjectNull",
                                        "MessageEnd",
                                        "BinaryLibrary",
                                        "ObjectNullMultiple256",
                                        "ObjectNullMultiple",
                                        "ArraySinglePrimitive",
                                        "ArraySingleObject",
                                        "ArraySingleString"};
    if (type < std::size(names)) return names[type];
    if (type == 21) return "MethodCall";
    if (type == 22) return "MethodReturn";
    return "unknown";
}

bool IsClassRecord(RecordType t) {
    return t == RecordType::ClassWithId || t == RecordType::SystemClassWithMembers ||
           t == RecordType::ClassWithMembers || t == RecordType::SystemClassWithMembersAndTypes ||
           t == RecordType::ClassWithMembersAndTypes;
}

bool IsArrayRecord(RecordType t) {
    return t == RecordType::ArraySinglePrimitive || t == RecordType::ArraySingleObject ||
           t == RecordType::ArraySingleString;
}

// What a member of this declaration may hold; the same rule for reading and writing, so that a
// document read is always one that can be written.
using ObjectIndex = std::unordered_map<int32_t, const Object*>;

ObjectIndex IndexOf(const Document& doc) {
    ObjectIndex index;
    for (const Object& o : doc.objects) index.emplace(o.id, &o);
    return index;
}

std::string CheckValue(const ObjectIndex& objects, const ClassInfo& info, const ClassInfo::Member& m,
                       const Value& v) {
    const bool typed = info.hasTypes;
    if (typed && m.type == BinaryType::Primitive) {
        if (v.kind != Value::Kind::Primitive || v.primitive != m.primitive)
            return "member " + m.name + " needs a primitive value of its declared type";
    } else if (v.kind == Value::Kind::Primitive) {
        if (typed && m.type != BinaryType::Object)
            return "member " + m.name + " cannot hold a primitive value";
    } else if (v.kind == Value::Kind::Object) {
        const auto found = objects.find(v.objectId);
        const Object* target = found == objects.end() ? nullptr : found->second;
        if (!target)
            return "member " + m.name + " refers to object " + std::to_string(v.objectId) +
                   ", which is missing";
        if (!typed) return {};
        bool fits = true;
        switch (m.type) {
            case BinaryType::String:
                fits = target->kind == Object::Kind::String;
                break;
            case BinaryType::SystemClass:
            case BinaryType::Class:
                fits = target->kind == Object::Kind::Class;
                break;
            case BinaryType::ObjectArray:
                fits = target->kind == Object::Kind::ObjectArray;
                break;
            case BinaryType::StringArray:
                fits = target->kind == Object::Kind::StringArray;
                break;
            case BinaryType::PrimitiveArray:
                fits = target->kind == Object::Kind::PrimitiveArray && target->elementType == m.primitive;
                break;
            default:
                break;
        }
        if (!fits) return "member " + m.name + " refers to an object of another type";
    }
    if (v.kind == Value::Kind::Primitive) {
        if (!IsValuePrimitive(v.primitive)) return "member " + m.name + " has no primitive type";
        if (v.primitive == PrimitiveType::Char && !IsOneChar(v.text))
            return "member " + m.name + " is not one character";
        if (v.primitive == PrimitiveType::Decimal && !Nrbf::IsValidUtf8(v.text))
            return "member " + m.name + " is a decimal that is not UTF-8 text";
    }
    return {};
}

// The whole document's consistency: unique ids, resolvable references, values that fit.
std::string CheckDocument(const Document& doc) {
    std::unordered_set<int32_t> ids, libs;
    for (const Nrbf::Library& l : doc.libraries) {
        if (l.id == 0 || !libs.insert(l.id).second)
            return "library id " + std::to_string(l.id) + " is not unique";
        if (!Nrbf::IsValidUtf8(l.name)) return "library name is not UTF-8";
    }
    for (const Object& o : doc.objects)
        if (o.id == 0 || !ids.insert(o.id).second)
            return "object id " + std::to_string(o.id) + " is not unique";
    const ObjectIndex objects = IndexOf(doc);
    if (!objects.count(doc.rootId)) return "the root object " + std::to_string(doc.rootId) + " is missing";
    // A layout shared by many objects is checked once.
    std::unordered_set<const ClassInfo*> checkedLayouts;
    for (const Object& o : doc.objects) {
        switch (o.kind) {
            case Object::Kind::String:
                if (!Nrbf::IsValidUtf8(o.text)) return "string " + std::to_string(o.id) + " is not UTF-8";
                break;
            case Object::Kind::Class: {
                if (!o.classInfo) return "class object " + std::to_string(o.id) + " has no layout";
                const ClassInfo& info = *o.classInfo;
                if (!Nrbf::IsValidUtf8(info.name)) return "class name is not UTF-8";
                if (!info.systemClass && !libs.count(info.libraryId))
                    return "class " + info.name + " names library " + std::to_string(info.libraryId) +
                           ", which is missing";
                if (o.values.size() != info.members.size())
                    return "class " + info.name + " has " + std::to_string(o.values.size()) + " values for " +
                           std::to_string(info.members.size()) + " members";
                const bool layoutChecked = !checkedLayouts.insert(&info).second;
                std::set<std::string_view> names;
                for (size_t i = 0; i < info.members.size(); ++i) {
                    const ClassInfo::Member& m = info.members[i];
                    if (std::string e = CheckValue(objects, info, m, o.values[i]); !e.empty()) return e;
                    if (layoutChecked) continue;
                    if (!Nrbf::IsValidUtf8(m.name) || !names.insert(m.name).second)
                        return "class " + info.name + " has a member name twice or not in UTF-8";
                    if (info.hasTypes) {
                        const bool needsPrimitive =
                            m.type == BinaryType::Primitive || m.type == BinaryType::PrimitiveArray;
                        if (needsPrimitive && !IsValuePrimitive(m.primitive))
                            return "member " + m.name + " has no primitive type";
                        if (m.type > BinaryType::PrimitiveArray) return "member " + m.name + " has no type";
                        if ((m.type == BinaryType::SystemClass || m.type == BinaryType::Class) &&
                            !Nrbf::IsValidUtf8(m.className))
                            return "member " + m.name + " names a class that is not UTF-8";
                        if (m.type == BinaryType::Class && !libs.count(m.classLibraryId))
                            return "member " + m.name + " names library " + std::to_string(m.classLibraryId) +
                                   ", which is missing";
                    }
                }
                break;
            }
            case Object::Kind::PrimitiveArray:
                if (!IsValuePrimitive(o.elementType))
                    return "array " + std::to_string(o.id) + " has no element type";
                for (const Value& v : o.values) {
                    if (v.kind != Value::Kind::Primitive || v.primitive != o.elementType)
                        return "array " + std::to_string(o.id) + " holds an element of another type";
                    if (v.primitive == PrimitiveType::Char && !IsOneChar(v.text))
                        return "array " + std::to_string(o.id) + " holds a char that is not one character";
                    if (v.primitive == PrimitiveType::Decimal && !Nrbf::IsValidUtf8(v.text))
                        return "array " + std::to_string(o.id) + " holds a decimal that is not UTF-8";
                }
                break;
            case Object::Kind::ObjectArray:
            case Object::Kind::StringArray: {
                ClassInfo::Member element;
                element.name = "element of array " + std::to_string(o.id);
                element.type = o.kind == Object::Kind::StringArray ? BinaryType::String : BinaryType::Object;
                static const ClassInfo typed;
                for (const Value& v : o.values) {
                    if (o.kind == Object::Kind::StringArray && v.kind == Value::Kind::Primitive)
                        return "string array " + std::to_string(o.id) + " holds a primitive";
                    if (std::string e = CheckValue(objects, typed, element, v); !e.empty()) return e;
                }
                break;
            }
        }
    }
    return {};
}

class Reader {
  public:
    Reader(std::string_view in, const Nrbf::Limits& limits) : in_(in), limits_(limits) {}

    Result<Document> Run() {
        if (in_.size() > limits_.maxInputBytes)
            return Error{"the file is too large (" + std::to_string(in_.size()) + " bytes, at most " +
                         std::to_string(limits_.maxInputBytes) + ")"};
        if (!Header() || !Records()) return Error{error_};
        if (pos_ != in_.size())
            return Error{std::to_string(in_.size() - pos_) + " bytes after the end record at " + Hex(pos_)};
        if (std::string e = CheckDocument(doc_); !e.empty()) return Error{e};
        return std::move(doc_);
    }

  private:
    bool Fail(const std::string& what, size_t at) {
        if (error_.empty()) error_ = what + " at " + Hex(at);
        return false;
    }
    bool Fail(const std::string& what) { return Fail(what, pos_); }
    bool Truncated() { return Fail("the file ends inside a record", pos_); }

    bool Need(size_t n) { return in_.size() - pos_ >= n || Truncated(); }
    bool U8(uint8_t& v) {
        if (!Need(1)) return false;
        v = static_cast<uint8_t>(in_[pos_++]);
        return true;
    }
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
    bool Count(int32_t& v, const char* what) {
        const size_t at = pos_;
        if (!I32(v)) return false;
        return v >= 0 || Fail(std::string("negative ") + what, at);
    }
    bool String(std::string& out) {
        const size_t at = pos_;
        uint32_t length = 0;
        for (int i = 0;; ++i) {
            uint8_t b;
            if (!U8(b)) return false;
            if (i == 4 && b > 0x07) return Fail("string length prefix out of range", at);
            length |= uint32_t(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
            if (i == 4) return Fail("string length prefix out of range", at);
        }
        if (length > in_.size() - pos_) return Fail("string longer than the rest of the file", at);
        out.assign(in_.substr(pos_, length));
        pos_ += length;
        return Nrbf::IsValidUtf8(out) || Fail("string is not UTF-8", at);
    }
    bool Primitive(PrimitiveType type, Value& v) {
        v = Value{};
        v.kind = Value::Kind::Primitive;
        v.primitive = type;
        if (const int size = PrimitiveSize(type)) return Raw(size, v.bits);
        if (type == PrimitiveType::Decimal) return String(v.text);
        if (type != PrimitiveType::Char) return Fail("not a primitive type: " + std::to_string(int(type)));
        const size_t at = pos_;
        if (!Need(1)) return false;
        const int n = Utf8Length(static_cast<unsigned char>(in_[pos_]));
        if (n == 0 || n > 3) return Fail("char is not one UTF-16 unit in UTF-8");
        if (!Need(n)) return false;
        v.text.assign(in_.substr(pos_, n));
        pos_ += n;
        return IsOneChar(v.text) || Fail("char is not UTF-8", at);
    }
    bool PrimitiveTypeByte(PrimitiveType& t) {
        const size_t at = pos_;
        uint8_t b;
        if (!U8(b)) return false;
        t = static_cast<PrimitiveType>(b);
        return IsValuePrimitive(t) || Fail("not a primitive type: " + std::to_string(b), at);
    }

    bool Header() {
        uint8_t type;
        if (!U8(type)) return false;
        if (type != uint8_t(RecordType::SerializedStreamHeader)) return Fail("no stream header", 0);
        int32_t major, minor;
        if (!I32(doc_.rootId) || !I32(doc_.headerId) || !I32(major) || !I32(minor)) return false;
        if (major != 1 || minor != 0)
            return Fail(
                "format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0", 0);
        return true;
    }

    bool Records() {
        for (;;) {
            const size_t at = pos_;
            uint8_t b;
            if (!U8(b)) return false;
            const auto type = static_cast<RecordType>(b);
            if (type == RecordType::MessageEnd) return true;
            if (type == RecordType::BinaryLibrary) {
                if (!Library()) return false;
            } else if (IsClassRecord(type) || IsArrayRecord(type) || type == RecordType::BinaryObjectString) {
                int32_t id;
                if (!ObjectRecord(type, at, 0, id)) return false;
            } else {
                return Fail(std::string("record ") + RecordName(b) + " (" + std::to_string(b) +
                                ") is not allowed here",
                            at);
            }
        }
    }

    bool Room() {
        return doc_.objects.size() + doc_.libraries.size() < limits_.maxObjects || Fail("too many objects");
    }

    bool Library() {
        const size_t at = pos_;
        Nrbf::Library lib;
        if (!Room() || !I32(lib.id) || !String(lib.name)) return false;
        if (lib.id == 0 || !libraryIds_.insert(lib.id).second)
            return Fail("library id " + std::to_string(lib.id) + " is not unique", at);
        doc_.libraries.push_back(std::move(lib));
        return true;
    }

    // Adds an object shell and returns its index; its values come after its nested objects.
    bool Register(int32_t id, Object::Kind kind, size_t at, size_t& index) {
        if (!Room()) return false;
        if (id == 0 || !objectIds_.insert(id).second)
            return Fail("object id " + std::to_string(id) + " is not unique", at);
        Object o;
        o.id = id;
        o.kind = kind;
        index = doc_.objects.size();
        doc_.objects.push_back(std::move(o));
        return true;
    }

    bool ObjectRecord(RecordType type, size_t at, int depth, int32_t& id) {
        if (depth > limits_.maxDepth) return Fail("objects nested too deeply", at);
        if (type == RecordType::BinaryObjectString) {
            std::string text;
            size_t index;
            if (!I32(id) || !String(text) || !Register(id, Object::Kind::String, at, index)) return false;
            doc_.objects[index].text = std::move(text);
            return true;
        }
        if (IsArrayRecord(type)) return Array(type, at, depth, id);
        return Class(type, at, depth, id);
    }

    bool Class(RecordType type, size_t at, int depth, int32_t& id) {
        std::shared_ptr<const ClassInfo> info;
        if (type == RecordType::ClassWithId) {
            int32_t metadataId;
            if (!I32(id) || !I32(metadataId)) return false;
            const auto it = layouts_.find(metadataId);
            if (it == layouts_.end())
                return Fail("class-with-id refers to " + std::to_string(metadataId) + ", no class", at);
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
            if (made->hasTypes) {
                for (auto& m : made->members) {
                    const size_t typeAt = pos_;
                    uint8_t b;
                    if (!U8(b)) return false;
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
                if (!libraryIds_.count(made->libraryId))
                    return Fail(
                        "class names library " + std::to_string(made->libraryId) + " before it is defined",
                        libAt);
            }
            info = std::move(made);
        }
        size_t index;
        if (!Register(id, Object::Kind::Class, at, index)) return false;
        layouts_[id] = info;
        std::vector<Value> values(info->members.size());
        for (size_t i = 0; i < values.size(); ++i)
            if (!MemberValue(*info, info->members[i], depth, values[i])) return false;
        doc_.objects[index].classInfo = std::move(info);
        doc_.objects[index].values = std::move(values);
        return true;
    }

    bool MemberValue(const ClassInfo& info, const ClassInfo::Member& m, int depth, Value& v) {
        if (info.hasTypes && m.type == BinaryType::Primitive) return Primitive(m.primitive, v);
        const BinaryType declared = info.hasTypes ? m.type : BinaryType::Object;
        return ValueRecord(declared, depth, v, nullptr);
    }

    // One record that stands for a value. `nullRun` (arrays only) takes the length of a run of
    // nulls; elsewhere such runs are refused.
    bool ValueRecord(BinaryType declared, int depth, Value& v, int32_t* nullRun) {
        for (;;) {
            const size_t at = pos_;
            uint8_t b;
            if (!U8(b)) return false;
            const auto type = static_cast<RecordType>(b);
            v = Value{};
            auto refused = [&] {
                return Fail(std::string("record ") + RecordName(b) + " (" + std::to_string(b) +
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
                    return *nullRun > 0 || Fail("empty run of nulls", at);
                }
                case RecordType::MemberReference:
                    v.kind = Value::Kind::Object;
                    return I32(v.objectId);
                case RecordType::MemberPrimitiveTyped: {
                    if (declared != BinaryType::Object) return refused();
                    PrimitiveType t;
                    return PrimitiveTypeByte(t) && Primitive(t, v);
                }
                default:
                    break;
            }
            bool allowed = false;
            if (type == RecordType::BinaryObjectString)
                allowed = declared == BinaryType::String || declared == BinaryType::Object;
            else if (IsClassRecord(type))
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
            return ObjectRecord(type, at, depth + 1, v.objectId);
        }
    }

    bool Array(RecordType type, size_t at, int depth, int32_t& id) {
        int32_t length;
        if (!I32(id) || !Count(length, "array length")) return false;
        PrimitiveType elementType = PrimitiveType::Null;
        if (type == RecordType::ArraySinglePrimitive) {
            if (!PrimitiveTypeByte(elementType)) return false;
            // Every element takes at least one byte, the fixed-size ones exactly their size.
            const size_t each = std::max(1, PrimitiveSize(elementType));
            if (static_cast<size_t>(length) > (in_.size() - pos_) / each)
                return Fail("array longer than the rest of the file", at);
        }
        if (static_cast<size_t>(length) > limits_.maxElements - elements_)
            return Fail("too many array elements", at);
        elements_ += length;
        const Object::Kind kind = type == RecordType::ArraySinglePrimitive ? Object::Kind::PrimitiveArray
                                  : type == RecordType::ArraySingleString  ? Object::Kind::StringArray
                                                                           : Object::Kind::ObjectArray;
        size_t index;
        if (!Register(id, kind, at, index)) return false;
        std::vector<Value> values;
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
            if (static_cast<size_t>(run) > static_cast<size_t>(length) - values.size())
                return Fail("run of nulls past the end of the array", elementAt);
            values.resize(values.size() + run);
        }
        Object& o = doc_.objects[index];
        o.elementType = elementType;
        o.values = std::move(values);
        return true;
    }

    std::string_view in_;
    const Nrbf::Limits& limits_;
    size_t pos_ = 0;
    size_t elements_ = 0;
    std::string error_;
    Document doc_;
    std::unordered_set<int32_t> objectIds_, libraryIds_;
    std::map<int32_t, std::shared_ptr<const ClassInfo>> layouts_;
};

class Writer {
  public:
    explicit Writer(const Document& doc) : doc_(doc), objects_(IndexOf(doc)) {}

    Result<std::string> Run() {
        if (std::string e = CheckDocument(doc_); !e.empty()) return Error{"cannot write: " + e};
        U8(RecordType::SerializedStreamHeader);
        I32(doc_.rootId);
        I32(doc_.headerId);
        I32(1);
        I32(0);
        pending_.push_back(doc_.rootId);
        Drain();
        for (const Object& o : doc_.objects) {
            pending_.push_back(o.id);
            Drain();
        }
        for (const Nrbf::Library& l : doc_.libraries) Library(l.id);
        U8(RecordType::MessageEnd);
        return std::move(out_);
    }

  private:
    void U8(RecordType t) { out_.push_back(static_cast<char>(t)); }
    void Byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
    void RawBits(int bytes, uint64_t v) {
        for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
    void I32(int32_t v) { RawBits(4, static_cast<uint32_t>(v)); }
    void Primitive(const Value& v) {
        if (const int size = PrimitiveSize(v.primitive))
            RawBits(size, v.bits);
        else if (v.primitive == PrimitiveType::Decimal)
            Nrbf::AppendString(out_, v.text);
        else
            out_ += v.text;  // Char: its UTF-8 bytes
    }

    void Drain() {
        while (!pending_.empty()) {
            const int32_t id = pending_.front();
            pending_.pop_front();
            if (!written_.count(id)) WriteObject(*objects_.at(id));
        }
    }

    void Library(int32_t id) {
        if (!librariesWritten_.insert(id).second) return;
        U8(RecordType::BinaryLibrary);
        I32(id);
        Nrbf::AppendString(out_, doc_.FindLibrary(id)->name);
    }

    void WriteObject(const Object& o) {
        written_.insert(o.id);
        switch (o.kind) {
            case Object::Kind::String:
                U8(RecordType::BinaryObjectString);
                I32(o.id);
                Nrbf::AppendString(out_, o.text);
                return;
            case Object::Kind::PrimitiveArray:
                U8(RecordType::ArraySinglePrimitive);
                I32(o.id);
                I32(static_cast<int32_t>(o.values.size()));
                Byte(static_cast<uint8_t>(o.elementType));
                for (const Value& v : o.values) Primitive(v);
                return;
            case Object::Kind::ObjectArray:
            case Object::Kind::StringArray:
                U8(o.kind == Object::Kind::StringArray ? RecordType::ArraySingleString
                                                       : RecordType::ArraySingleObject);
                I32(o.id);
                I32(static_cast<int32_t>(o.values.size()));
                Elements(o.values);
                return;
            case Object::Kind::Class:
                Class(o);
                return;
        }
    }

    void Elements(const std::vector<Value>& values) {
        for (size_t i = 0; i < values.size();) {
            size_t run = 0;
            while (i + run < values.size() && values[i + run].kind == Value::Kind::Null) ++run;
            if (run == 0) {
                MemberValue(values[i++]);
                continue;
            }
            if (run == 1) {
                U8(RecordType::ObjectNull);
            } else if (run < 256) {
                U8(RecordType::ObjectNullMultiple256);
                Byte(static_cast<uint8_t>(run));
            } else {
                U8(RecordType::ObjectNullMultiple);
                I32(static_cast<int32_t>(run));
            }
            i += run;
        }
    }

    void Class(const Object& o) {
        const ClassInfo& info = *o.classInfo;
        // Objects of a layout already written refer to its first object (class-with-id).
        auto known = layoutOwner_.find(&info);
        if (known == layoutOwner_.end()) {
            // The record type tells the kinds apart in the file; in the key the last byte does.
            const std::string key = Metadata(info) + static_cast<char>(info.systemClass * 2 + info.hasTypes);
            const auto first = metadataOwner_.emplace(key, o.id).first;
            known = layoutOwner_.emplace(&info, first->second).first;
        }
        if (known->second != o.id) {
            U8(RecordType::ClassWithId);
            I32(o.id);
            I32(known->second);
        } else {
            if (!info.systemClass) Library(info.libraryId);
            for (const auto& m : info.members)
                if (info.hasTypes && m.type == BinaryType::Class) Library(m.classLibraryId);
            U8(info.systemClass
                   ? (info.hasTypes ? RecordType::SystemClassWithMembersAndTypes
                                    : RecordType::SystemClassWithMembers)
                   : (info.hasTypes ? RecordType::ClassWithMembersAndTypes : RecordType::ClassWithMembers));
            I32(o.id);
            out_ += Metadata(info);
        }
        for (size_t i = 0; i < info.members.size(); ++i) {
            if (info.hasTypes && info.members[i].type == BinaryType::Primitive)
                Primitive(o.values[i]);
            else
                MemberValue(o.values[i]);
        }
    }

    // A class record after its object id: name, members, their types, the library.
    static std::string Metadata(const ClassInfo& info) {
        std::string m;
        auto i32 = [&m](int32_t v) {
            for (int i = 0; i < 4; ++i)
                m.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff));
        };
        Nrbf::AppendString(m, info.name);
        i32(static_cast<int32_t>(info.members.size()));
        for (const auto& member : info.members) Nrbf::AppendString(m, member.name);
        if (info.hasTypes) {
            for (const auto& member : info.members) m.push_back(static_cast<char>(member.type));
            for (const auto& member : info.members) {
                if (member.type == BinaryType::Primitive || member.type == BinaryType::PrimitiveArray) {
                    m.push_back(static_cast<char>(member.primitive));
                } else if (member.type == BinaryType::SystemClass) {
                    Nrbf::AppendString(m, member.className);
                } else if (member.type == BinaryType::Class) {
                    Nrbf::AppendString(m, member.className);
                    i32(member.classLibraryId);
                }
            }
        }
        if (!info.systemClass) i32(info.libraryId);
        return m;
    }

    // A value in a record of its own: strings go inline the first time, other objects follow later.
    void MemberValue(const Value& v) {
        switch (v.kind) {
            case Value::Kind::Null:
                U8(RecordType::ObjectNull);
                return;
            case Value::Kind::Primitive:
                U8(RecordType::MemberPrimitiveTyped);
                Byte(static_cast<uint8_t>(v.primitive));
                Primitive(v);
                return;
            case Value::Kind::Object:
                break;
        }
        const Object& target = *objects_.at(v.objectId);
        if (target.kind == Object::Kind::String && !written_.count(target.id)) {
            WriteObject(target);
            return;
        }
        U8(RecordType::MemberReference);
        I32(v.objectId);
        if (!written_.count(v.objectId)) pending_.push_back(v.objectId);
    }

    const Document& doc_;
    std::string out_;
    std::deque<int32_t> pending_;
    std::unordered_set<int32_t> written_, librariesWritten_;
    const ObjectIndex objects_;
    std::unordered_map<const ClassInfo*, int32_t> layoutOwner_;
    std::map<std::string, int32_t> metadataOwner_;
};

}  // namespace

Value Nrbf::Value::Int32(int32_t v) {
    Value r;
    r.kind = Kind::Primitive;
    r.primitive = PrimitiveType::Int32;
    r.bits = static_cast<uint32_t>(v);
    return r;
}

Value Nrbf::Value::Single(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Value r;
    r.kind = Kind::Primitive;
    r.primitive = PrimitiveType::Single;
    r.bits = bits;
    return r;
}

Value Nrbf::Value::Ref(int32_t id) {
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
    return Reader(bytes, limits).Run();
}

Result<std::string> Nrbf::Write(const Document& document) {
    return Writer(document).Run();
}

void Nrbf::AppendString(std::string& out, std::string_view text) {
    uint32_t n = static_cast<uint32_t>(text.size());
    while (n >= 0x80) {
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
        const int n = Utf8Length(s[i]);
        if (n == 0 || size - i < static_cast<size_t>(n)) return false;
        for (int k = 1; k < n; ++k)
            if ((s[i + k] & 0xc0) != 0x80) return false;
        // Overlong forms, UTF-16 surrogates and values past U+10FFFF.
        if (n == 3 && s[i] == 0xe0 && s[i + 1] < 0xa0) return false;
        if (n == 3 && s[i] == 0xed && s[i + 1] >= 0xa0) return false;
        if (n == 4 && s[i] == 0xf0 && s[i + 1] < 0x90) return false;
        if (n == 4 && s[i] == 0xf4 && s[i + 1] >= 0x90) return false;
        i += n;
    }
    return true;
}

}  // namespace korvex
