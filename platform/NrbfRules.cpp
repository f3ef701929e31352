/*
 * Holds the facts about NRBF that reading and writing must agree on, and decides whether a whole
 * document is consistent. CheckDocument goes in passes: library ids, then object ids, then the
 * root, then each object by its kind. Its index from id to object is what CheckValue uses to
 * resolve the references of class members and array elements. Errors travel as text, with an empty
 * string for success, and the first one found ends the check.
 */
#include "platform/NrbfRules.h"

#include <set>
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

// What a member of this declaration may hold; the same rule for reading and writing, so that a
// document read is always one that can be written.
std::string CheckValue(const NrbfRules::ObjectIndex& objects, const ClassInfo& info,
                       const ClassInfo::Member& m, const Value& v) {
    // A layout without types puts no limit on the kind of value a member holds. The value must
    // still resolve if it is a reference and be well formed if it is a primitive.
    const bool typed = info.hasTypes;
    if (typed && m.type == BinaryType::Primitive) {
        // A null is refused here too: a member declared primitive is written as bare bytes, which
        // leave no room to say that there is no value.
        if (v.kind != Value::Kind::Primitive || v.primitive != m.primitive)
            return "member " + m.name + " needs a primitive value of its declared type";
    } else if (v.kind == Value::Kind::Primitive) {
        // A typed member declared Object may hold a primitive, since the value then goes out with
        // its own type byte. A null matches no branch of this chain and so passes for members that
        // are not declared primitive.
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
        // Only the kind of the target is compared. A member declared with one class accepts an
        // object of another, because className plays no part here.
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
                // For an array member m.primitive is the element type, so a member declared as an
                // Int32 array refuses an array of Int64.
                fits = target->kind == Object::Kind::PrimitiveArray && target->elementType == m.primitive;
                break;
            // Object takes a target of any kind. Primitive members never get this far, as the
            // first branch took them.
            default:
                break;
        }
        if (!fits) return "member " + m.name + " refers to an object of another type";
    }
    // Applies to typed and untyped members alike. The value's own type decides how it is written,
    // so a type that holds no value must stop here: it has no size and would go out as if it were
    // a Char.
    if (v.kind == Value::Kind::Primitive) {
        if (!NrbfRules::IsValuePrimitive(v.primitive)) return "member " + m.name + " has no primitive type";
        if (v.primitive == PrimitiveType::Char && !NrbfRules::IsOneChar(v.text))
            return "member " + m.name + " is not one character";
        if (v.primitive == PrimitiveType::Decimal && !Nrbf::IsValidUtf8(v.text))
            return "member " + m.name + " is a decimal that is not UTF-8 text";
    }
    return {};
}

}  // namespace

// The index points into doc.objects, so it is valid only while the document lives and its objects
// stay in place. If an id occurs twice, emplace keeps the first object.
NrbfRules::ObjectIndex NrbfRules::IndexOf(const Document& doc) {
    ObjectIndex index;
    for (const Object& o : doc.objects) index.emplace(o.id, &o);
    return index;
}

int NrbfRules::PrimitiveSize(PrimitiveType t) {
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

// Char and Decimal have size 0 and are values all the same, so a 0 from PrimitiveSize alone does
// not mean that a type holds no value.
bool NrbfRules::IsValuePrimitive(PrimitiveType t) {
    return PrimitiveSize(t) > 0 || t == PrimitiveType::Char || t == PrimitiveType::Decimal;
}

// Looks at the lead byte alone; the bytes after it are left to IsValidUtf8. 0x80 to 0xbf are
// continuation bytes, 0xc0 and 0xc1 could start only overlong forms, and 0xf5 upwards would lie
// beyond U+10FFFF, so they give 0.
int NrbfRules::Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

bool NrbfRules::IsOneChar(std::string_view text) {
    if (text.empty()) return false;
    const int n = Utf8Length(static_cast<unsigned char>(text[0]));
    // The length the lead byte promises must be the whole text. The bytes C3 A9 give 2 and match;
    // "ab" gives 1 against a size of 2 and fails; an emoji of four bytes fails because it needs
    // two UTF-16 units.
    return n >= 1 && n <= 3 && static_cast<size_t>(n) == text.size() && Nrbf::IsValidUtf8(text);
}

const char* NrbfRules::RecordName(uint8_t type) {
    // The position in the table is the record number, so an entry may not be moved or left out.
    // The table covers 0 to 17; 21 and 22 lie past a gap and are answered separately.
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

// ClassWithId counts as a class record although it carries no layout, just the id of an object
// that has one.
bool NrbfRules::IsClassRecord(RecordType t) {
    return t == RecordType::ClassWithId || t == RecordType::SystemClassWithMembers ||
           t == RecordType::ClassWithMembers || t == RecordType::SystemClassWithMembersAndTypes ||
           t == RecordType::ClassWithMembersAndTypes;
}

bool NrbfRules::IsArrayRecord(RecordType t) {
    return t == RecordType::ArraySinglePrimitive || t == RecordType::ArraySingleObject ||
           t == RecordType::ArraySingleString;
}

std::string NrbfRules::CheckDocument(const Document& doc) {
    std::unordered_set<int32_t> ids, libs;
    for (const Nrbf::Library& l : doc.libraries) {
        if (l.id == 0 || !libs.insert(l.id).second)
            return "library id " + std::to_string(l.id) + " is not unique";
        if (!Nrbf::IsValidUtf8(l.name)) return "library name is not UTF-8";
    }
    for (const Object& o : doc.objects)
        if (o.id == 0 || !ids.insert(o.id).second)
            return "object id " + std::to_string(o.id) + " is not unique";
    // Comes after the uniqueness loop, so that each id leads to exactly one object.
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
                // Members and values are matched by position, so the counts must agree before the
                // loop below uses i for both.
                if (o.values.size() != info.members.size())
                    return "class " + info.name + " has " + std::to_string(o.values.size()) + " values for " +
                           std::to_string(info.members.size()) + " members";
                // insert reports false for a layout seen before. With three objects sharing one
                // ClassInfo, names and types are checked for the first, while the values of all
                // three go through CheckValue. The key is the address, so an equal layout in
                // another ClassInfo is checked again.
                const bool layoutChecked = !checkedLayouts.insert(&info).second;
                std::set<std::string_view> names;
                for (size_t i = 0; i < info.members.size(); ++i) {
                    const ClassInfo::Member& m = info.members[i];
                    if (std::string e = CheckValue(objects, info, m, o.values[i]); !e.empty()) return e;
                    if (layoutChecked) continue;
                    if (!Nrbf::IsValidUtf8(m.name) || !names.insert(m.name).second)
                        return "class " + info.name + " has a member name twice or not in UTF-8";
                    // Without types the writer puts out neither type bytes nor member class names,
                    // so those fields are left unexamined.
                    if (info.hasTypes) {
                        const bool needsPrimitive =
                            m.type == BinaryType::Primitive || m.type == BinaryType::PrimitiveArray;
                        if (needsPrimitive && !IsValuePrimitive(m.primitive))
                            return "member " + m.name + " has no primitive type";
                        // Takes PrimitiveArray as the highest type number. CheckValue can let a
                        // higher one through in its default case, so it is stopped here.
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
                    // The array states its element type once and its elements follow bare. An
                    // Int64 among Int32 elements would take 8 bytes where 4 are expected and shift
                    // all that follows; a null has no form here at all.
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
                // Elements are judged as if each were a member with this made-up declaration, so
                // references in arrays and in classes go through the same check. CheckValue reads
                // only hasTypes from the layout passed along. Nulls pass in both kinds of array.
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

}  // namespace korvex
