#pragma once
// The .NET binary record format [MS-NRBF] as a document of objects: read from bytes and written
// back. It covers what a serialized class with primitive, string, object and array members
// needs: the stream header, library records, the four class records and class-with-id, strings,
// member references, nulls (single and runs inside arrays), typed primitives, the single-dimension
// arrays and the end record. Method calls and the general BinaryArray record are refused.
//
// Reading is strict: every length is checked against what is left of the input, every id must be
// unique and every reference must resolve, and the limits below bound memory and recursion
// whatever the input says. Plain C++: no platform service is used.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace korvex {

class Nrbf {
  public:
    enum class RecordType : uint8_t {
        SerializedStreamHeader = 0,
        ClassWithId = 1,
        SystemClassWithMembers = 2,
        ClassWithMembers = 3,
        SystemClassWithMembersAndTypes = 4,
        ClassWithMembersAndTypes = 5,
        BinaryObjectString = 6,
        BinaryArray = 7,
        MemberPrimitiveTyped = 8,
        MemberReference = 9,
        ObjectNull = 10,
        MessageEnd = 11,
        BinaryLibrary = 12,
        ObjectNullMultiple256 = 13,
        ObjectNullMultiple = 14,
        ArraySinglePrimitive = 15,
        ArraySingleObject = 16,
        ArraySingleString = 17,
        MethodCall = 21,
        MethodReturn = 22,
    };

    // How a class member is declared.
    enum class BinaryType : uint8_t {
        Primitive = 0,
        String = 1,
        Object = 2,
        SystemClass = 3,
        Class = 4,
        ObjectArray = 5,
        StringArray = 6,
        PrimitiveArray = 7,
    };

    enum class PrimitiveType : uint8_t {
        Boolean = 1,
        Byte = 2,
        Char = 3,
        Decimal = 5,
        Double = 6,
        Int16 = 7,
        Int32 = 8,
        Int64 = 9,
        SByte = 10,
        Single = 11,
        TimeSpan = 12,
        DateTime = 13,
        UInt16 = 14,
        UInt32 = 15,
        UInt64 = 16,
        Null = 17,
        String = 18,
    };

    // A member's or an array element's value: null, a primitive, or a reference to an object of
    // the document (strings are objects too).
    struct Value {
        enum class Kind : uint8_t { Null, Primitive, Object };
        Kind kind = Kind::Null;
        PrimitiveType primitive = PrimitiveType::Null;
        uint64_t bits = 0;  // integers (two's complement), IEEE bits of floats, booleans, ticks
        std::string text;   // Char (one UTF-8 character) and Decimal (its text)
        int32_t objectId = 0;

        static Value Null() { return {}; }
        static Value Int32(int32_t v);
        static Value Single(float v);
        static Value Ref(int32_t id);
        int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
        float AsSingle() const;
        bool operator==(const Value&) const = default;
    };

    // A class's layout, shared by every object of that class (class-with-id records reuse it).
    struct ClassInfo {
        std::string name;
        bool systemClass = false;  // no library
        int32_t libraryId = 0;
        bool hasTypes = true;  // false: the records without member types
        struct Member {
            std::string name;
            BinaryType type = BinaryType::Object;
            PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray
            std::string className;                          // SystemClass and Class
            int32_t classLibraryId = 0;                     // Class
            bool operator==(const Member&) const = default;
        };
        std::vector<Member> members;
        bool operator==(const ClassInfo&) const = default;
    };

    struct Object {
        enum class Kind : uint8_t { Class, String, PrimitiveArray, ObjectArray, StringArray };
        int32_t id = 0;
        Kind kind = Kind::Class;
        std::shared_ptr<const ClassInfo> classInfo;       // Class
        std::vector<Value> values;                        // Class: one per member; arrays: the elements
        std::string text;                                 // String: UTF-8
        PrimitiveType elementType = PrimitiveType::Null;  // PrimitiveArray
        bool operator==(const Object& o) const;
    };

    struct Library {
        int32_t id = 0;
        std::string name;
        bool operator==(const Library&) const = default;
    };

    struct Document {
        int32_t rootId = 1;
        int32_t headerId = -1;
        std::vector<Library> libraries;  // in file order
        std::vector<Object> objects;     // in file order

        const Object* Find(int32_t id) const;
        const Library* FindLibrary(int32_t id) const;
        const Object* Root() const { return Find(rootId); }
        // Same ids with the same content, whatever the order of the lists.
        bool SameAs(const Document& other) const;
    };

    struct Limits {
        size_t maxInputBytes = 1 << 20;
        size_t maxObjects = 1 << 16;   // objects and libraries
        size_t maxMembers = 4096;      // per class
        size_t maxElements = 1 << 20;  // array elements, summed over the document
        int maxDepth = 64;             // objects written inside the members of others
    };

    // The document, or what is wrong with the bytes and where. Bytes after the end record are
    // an error.
    static Result<Document> Read(std::string_view bytes, const Limits& limits);
    static Result<Document> Read(std::string_view bytes) { return Read(bytes, Limits{}); }

    // The document as bytes, the way the runtime's formatter lays them out: header, then the root
    // object, each library just before the first class that names it, strings inside the members
    // that hold them (a later use of the same string becomes a member reference), other objects
    // after the one that first refers to them, a class already written becomes class-with-id.
    // Fails on a document that could not be read back: dangling references, values that do not
    // fit their member's type, text that is not UTF-8.
    static Result<std::string> Write(const Document& document);

    // A length-prefixed string: 7 bits of the length per byte, low bits first, then the bytes.
    static void AppendString(std::string& out, std::string_view text);
    static bool IsValidUtf8(std::string_view text);
};

}  // namespace korvex
