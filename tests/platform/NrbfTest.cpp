// The NRBF reader and writer: the reference peer's files, documents of every record kind, and
// inputs that must be refused.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Nrbf.h"

namespace korvex {
namespace {

using BinaryType = Nrbf::BinaryType;
using PrimitiveType = Nrbf::PrimitiveType;
using Value = Nrbf::Value;
using Object = Nrbf::Object;

// Opened in binary mode so that no platform translates line endings, which would break the
// byte-for-byte comparison. A file that cannot be opened gives an empty string, so callers can
// test for that.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(KORVEX_TEST_DATA) + "/nrbf/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Little-endian bytes of a hand-made stream.
struct Bytes {
    // The stream built so far. Each helper appends here and returns the same object, so that a
    // whole stream can be written as one chain and its bytes taken from this field at the end.
    std::string b;
    // Takes an int so that record numbers and counts can be written plainly; only the low eight
    // bits are kept.
    Bytes& u8(int v) {
        b.push_back(static_cast<char>(v));
        return *this;
    }
    // The value is made unsigned before shifting so that negative numbers give their two's
    // complement bytes: 1 becomes 01 00 00 00 and -1 becomes ff ff ff ff.
    Bytes& i32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff));
        return *this;
    }
    // Uses the writer's own length prefix, which StringLengthPrefixes checks separately. The bytes
    // are passed on as they are, so malformed UTF-8 can be put into a stream on purpose.
    Bytes& str(std::string_view s) {
        Nrbf::AppendString(b, s);
        return *this;
    }
    // Appends without a length prefix, for prefixes made by hand and for strings that are already
    // encoded.
    Bytes& raw(std::string_view s) {
        b.append(s);
        return *this;
    }
    // Record 0 with the root id, the header id and version 1.0, 17 bytes in all. The root defaults
    // to 1, so most streams give their main object that id.
    Bytes& header(int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    // Record 12 introduces a library. It has to come before a class that names its id, or the
    // reader refuses the class.
    Bytes& library(int32_t id = 2) { return u8(12).i32(id).str("Lib"); }
    // ClassWithMembersAndTypes with one Int32 member "a" holding `v`.
    Bytes& intClass(int32_t id, int32_t v, int32_t lib = 2) {
        // The order is fixed by the format: id, class name, member count, member names, then the
        // type bytes (0 for primitive, 8 for Int32), the library id and last the value itself.
        return u8(5).i32(id).str("C").i32(1).str("a").u8(0).u8(8).i32(lib).i32(v);
    }
    // A class with one Object member, whose value record follows.
    Bytes& objectClass(int32_t id, int32_t lib = 2) {
        // Type byte 2 means Object and carries no extra type information, so the library id
        // follows at once. The caller must append one value record, or the stream is incomplete.
        return u8(5).i32(id).str("O").i32(1).str("o").u8(2).i32(lib);
    }
    // Record 11 closes the stream. A valid stream has exactly one, as its last byte.
    Bytes& end() { return u8(11); }
};

// Comparing whole files means the document has to keep everything the writer needs, including the
// order of objects and libraries and which values are shared, and not just the member values.
TEST(Nrbf, PeerFilesReadAndWriteBackByteForByte) {
    for (const char* name : {"defaults.sv", "unusual.sv", "emptytitle.sv", "nullname.sv"}) {
        SCOPED_TRACE(name);
        const std::string bytes = Fixture(name);
        ASSERT_FALSE(bytes.empty()) << "fixture missing";
        auto doc = Nrbf::Read(bytes);
        ASSERT_TRUE(doc) << doc.error();
        const Object* root = doc->Root();
        ASSERT_TRUE(root);
        EXPECT_EQ(root->classInfo->name, "SelectModeProcess+SAVEDATA");
        // With 47 members the valid indexes are 0 to 46; the next test picks members by these
        // indexes.
        EXPECT_EQ(root->classInfo->members.size(), 47u);
        ASSERT_EQ(doc->libraries.size(), 1u);
        EXPECT_EQ(doc->libraries[0].name, "NrbfPeer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
        auto written = Nrbf::Write(*doc);
        ASSERT_TRUE(written) << written.error();
        EXPECT_EQ(*written, bytes);
    }
}

TEST(Nrbf, SharedAndNullStringsOfThePeer) {
    auto unusual = Nrbf::Read(Fixture("unusual.sv"));
    ASSERT_TRUE(unusual);
    const Object* root = unusual->Root();
    // prof_Name (41) and prof_Title (42) name the same string object: the second one was a
    // member reference.
    EXPECT_EQ(root->values[41].kind, Value::Kind::Object);
    // Equal ids prove that the sharing survives reading. Comparing only the texts would also pass
    // if the reader had made two copies.
    EXPECT_EQ(root->values[41].objectId, root->values[42].objectId);
    EXPECT_EQ(unusual->Find(root->values[41].objectId)->text, "テスト太郎");
    // The size counts UTF-8 bytes, not characters.
    EXPECT_EQ(unusual->Find(root->values[46].objectId)->text.size(), 184u);
    // The raw bits are compared because -0 equals 0 as a float, so a lost sign would go unnoticed.
    // In a 32-bit float, -0 has only the top bit set.
    EXPECT_EQ(root->values[20].bits, 0x80000000u);  // Answer_Offset -0

    auto nullname = Nrbf::Read(Fixture("nullname.sv"));
    ASSERT_TRUE(nullname);
    EXPECT_EQ(nullname->Root()->values[41].kind, Value::Kind::Null);
}

// The lengths run from 0 to one byte short of the file, so the last cut removes just the end
// record. Even with every object complete, the stream must then be refused.
TEST(Nrbf, EveryTruncationIsRefused) {
    for (const char* name : {"defaults.sv", "unusual.sv", "nullname.sv"}) {
        const std::string bytes = Fixture(name);
        for (size_t n = 0; n < bytes.size(); ++n) {
            // Cutting a view avoids copying the file for every length.
            auto doc = Nrbf::Read(std::string_view(bytes).substr(0, n));
            EXPECT_FALSE(doc) << name << " cut to " << n << " bytes";
        }
    }
}

TEST(Nrbf, StringLengthPrefixes) {
    // The prefix holds seven bits of the length per byte, lowest group first, with the top bit set
    // while more follow. The lengths stand on both sides of each step: 127 is 7f, 128 is 80 01,
    // 16383 is ff 7f and 16384 is 80 80 01.
    for (size_t length : {0u, 1u, 127u, 128u, 16383u, 16384u, 200000u}) {
        SCOPED_TRACE(length);
        const std::string text(length, 'x');
        std::string encoded;
        Nrbf::AppendString(encoded, text);
        // Three bytes carry 21 bits, up to 2097151, which is enough for the longest length here.
        const size_t prefix = length < 128 ? 1 : length < 16384 ? 2 : 3;
        EXPECT_EQ(encoded.size(), prefix + length);
        Bytes b;
        // Record 6 is a string object, used here as the root. The text goes in through raw because
        // it already has its prefix; str would add a second one.
        b.header().u8(6).i32(1).raw(encoded).end();
        auto doc = Nrbf::Read(b.b);
        ASSERT_TRUE(doc) << doc.error();
        EXPECT_EQ(doc->Root()->text, text);
    }
}

// The defaults suit types that need no further detail. A primitive type belongs to Primitive and
// PrimitiveArray members, a class name to SystemClass and Class members, and a library id to Class
// members only.
Nrbf::ClassInfo::Member M(std::string name, BinaryType type, PrimitiveType p = PrimitiveType::Null,
                          std::string cls = "", int32_t lib = 0) {
    Nrbf::ClassInfo::Member m;
    m.name = std::move(name);
    m.type = type;
    m.primitive = p;
    m.className = std::move(cls);
    m.classLibraryId = lib;
    return m;
}

// A document with every kind of object and value the format has here.
Nrbf::Document EveryKind() {
    Nrbf::Document doc;
    doc.rootId = 1;
    // Object ids below skip 2 and 9 because libraries and objects take their ids from the same
    // range.
    doc.libraries = {{2, "Game, Version=1.2.3.4"}, {9, "Other"}};
    auto typed = std::make_shared<Nrbf::ClassInfo>();
    typed->name = "Outer";
    typed->libraryId = 2;
    // Char and Decimal values carry their content in the text; the others here use the bits.
    auto primitive = [](PrimitiveType t, uint64_t bits, std::string text = "") {
        Value v;
        v.kind = Value::Kind::Primitive;
        v.primitive = t;
        v.bits = bits;
        v.text = std::move(text);
        return v;
    };
    Object root;
    root.id = 1;
    // The layout is shared through the pointer, so the members added to it below are seen by the
    // root as well.
    root.classInfo = typed;
    // The bits are kept at each type's own width, without sign extension: 0x8000 is Int16 -32768
    // and 0x80 is SByte -128.
    const std::pair<PrimitiveType, Value> prims[] = {
        {PrimitiveType::Boolean, primitive(PrimitiveType::Boolean, 1)},
        {PrimitiveType::Byte, primitive(PrimitiveType::Byte, 0xff)},
        {PrimitiveType::Char, primitive(PrimitiveType::Char, 0, "語")},
        {PrimitiveType::Decimal, primitive(PrimitiveType::Decimal, 0, "-12.50")},
        {PrimitiveType::Double, primitive(PrimitiveType::Double, 0x400921fb54442d18ull)},
        {PrimitiveType::Int16, primitive(PrimitiveType::Int16, 0x8000)},
        {PrimitiveType::Int64, primitive(PrimitiveType::Int64, 0x8000000000000000ull)},
        {PrimitiveType::SByte, primitive(PrimitiveType::SByte, 0x80)},
        {PrimitiveType::Single, Value::Single(-0.0f)},
        {PrimitiveType::TimeSpan, primitive(PrimitiveType::TimeSpan, 123456789)},
        {PrimitiveType::DateTime, primitive(PrimitiveType::DateTime, 0x48d1000000000000ull)},
        {PrimitiveType::UInt16, primitive(PrimitiveType::UInt16, 0xffff)},
        {PrimitiveType::UInt32, primitive(PrimitiveType::UInt32, 0xffffffff)},
        {PrimitiveType::UInt64, primitive(PrimitiveType::UInt64, ~0ull)},
    };
    // These take indexes 0 to 13, so the first member added below is number 14.
    // WriterRefusesDocumentsThatCannotBeRead relies on these positions; a new primitive shifts
    // them.
    for (const auto& [t, v] : prims) {
        typed->members.push_back(M("p" + std::to_string(int(t)), BinaryType::Primitive, t));
        root.values.push_back(v);
    }
    // Adds the declaration and the value together, which keeps members and values the same length
    // and in the same order.
    auto member = [&](std::string name, BinaryType type, Value v, std::string cls = "", int32_t lib = 0,
                      PrimitiveType p = PrimitiveType::Null) {
        typed->members.push_back(M(std::move(name), type, p, cls, lib));
        root.values.push_back(std::move(v));
    };
    // Two members name string 3, so the writer has to write the string once and refer to it the
    // second time.
    member("s", BinaryType::String, Value::Ref(3));
    member("same", BinaryType::String, Value::Ref(3));
    member("none", BinaryType::String, Value::Null());
    // A primitive in an Object member has to carry its own type in the stream, because the
    // member's declaration does not give one.
    member("boxed", BinaryType::Object, Value::Int32(-7));
    member("inner", BinaryType::Class, Value::Ref(4), "Inner", 9);
    member("inner2", BinaryType::Class, Value::Ref(5), "Inner", 9);
    member("sys", BinaryType::SystemClass, Value::Ref(6), "System.Thing");
    member("ints", BinaryType::PrimitiveArray, Value::Ref(7), "", 0, PrimitiveType::Int32);
    member("strs", BinaryType::StringArray, Value::Ref(8));
    member("objs", BinaryType::ObjectArray, Value::Ref(10));
    // This stores a copy, so it must come after the last member has been added. The root becomes
    // objects[0] and the next string objects[1], the positions the writer's refusal cases change.
    doc.objects.push_back(root);

    Object s;
    s.id = 3;
    s.kind = Object::Kind::String;
    s.text = "共有";
    doc.objects.push_back(s);

    auto inner = std::make_shared<Nrbf::ClassInfo>();
    inner->name = "Inner";
    inner->libraryId = 9;
    // Without member types the reader cannot know from the layout what a value is, so the value's
    // own record must say it.
    inner->hasTypes = false;  // the records without member types
    inner->members = {M("x", BinaryType::Object)};
    // Both objects share one layout. The first is written with the full class description and the
    // second can refer back to it.
    for (int id : {4, 5}) {
        Object o;
        o.id = id;
        o.classInfo = inner;
        o.values = {Value::Int32(id)};
        doc.objects.push_back(o);
    }
    auto sys = std::make_shared<Nrbf::ClassInfo>();
    sys->name = "System.Thing";
    // A system class has no library, so libraryId stays unset.
    sys->systemClass = true;
    sys->members = {M("v", BinaryType::Primitive, PrimitiveType::Int32)};
    Object so;
    so.id = 6;
    so.classInfo = sys;
    so.values = {Value::Int32(42)};
    doc.objects.push_back(so);

    Object ints;
    ints.id = 7;
    ints.kind = Object::Kind::PrimitiveArray;
    ints.elementType = PrimitiveType::Int32;
    ints.values = {Value::Int32(1), Value::Int32(-1)};
    doc.objects.push_back(ints);

    Object strs;
    strs.id = 8;
    strs.kind = Object::Kind::StringArray;
    // Covers the three different cases of an element: a string shared with other places, null, and
    // a string of its own.
    strs.values = {Value::Ref(3), Value::Null(), Value::Ref(11)};
    doc.objects.push_back(strs);
    Object s2;
    s2.id = 11;
    // The text stays empty on purpose: an empty string is an object with an id and must not come
    // back as null.
    s2.kind = Object::Kind::String;
    doc.objects.push_back(s2);

    Object objs;
    objs.id = 10;
    objs.kind = Object::Kind::ObjectArray;
    // Only indexes 0, 1 and 5 are replaced. That leaves a run of 3 nulls at 2 to 4 and one of 294
    // at 6 to 299, too long for the record with a one-byte count, so both kinds of null run are
    // used.
    objs.values.assign(300, Value::Null());  // a long run of nulls
    objs.values[0] = Value::Single(1.5f);
    // This makes the graph cyclic, so code that followed references without remembering what it
    // has visited would never finish.
    objs.values[1] = Value::Ref(1);  // back to the root
    objs.values[5] = Value::Ref(6);
    doc.objects.push_back(objs);
    return doc;
}

// Two separate checks: SameAs compares the documents, and writing the result again must give the
// same bytes, so that the output depends only on the document's content.
TEST(Nrbf, EveryRecordKindRoundTrips) {
    const Nrbf::Document doc = EveryKind();
    auto bytes = Nrbf::Write(doc);
    ASSERT_TRUE(bytes) << bytes.error();
    auto back = Nrbf::Read(*bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_TRUE(back->SameAs(doc));
    auto again = Nrbf::Write(*back);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *bytes);
    // The second object of a class already written refers to the first one's layout.
    EXPECT_NE(bytes->find(std::string("\x01\x05\x00\x00\x00\x04\x00\x00\x00", 9)), std::string::npos);
}

TEST(Nrbf, WriterRefusesDocumentsThatCannotBeRead) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*spoil)(Nrbf::Document&);
    };
    // objects[0] is the root and objects[1] the shared string. In the root, value 0 is the
    // Boolean, 2 the Char and 14 the member "s". The last library is the one that the class Inner
    // names, so removing it leaves that class without a library.
    const Case cases[] = {
        {"dangling reference", [](Nrbf::Document& d) { d.objects[0].values[14] = Value::Ref(99); }},
        {"string member holding a class", [](Nrbf::Document& d) { d.objects[0].values[14] = Value::Ref(4); }},
        {"primitive of another type", [](Nrbf::Document& d) { d.objects[0].values[0] = Value::Int32(1); }},
        {"text that is not UTF-8", [](Nrbf::Document& d) { d.objects[1].text = "\xff"; }},
        {"duplicate id", [](Nrbf::Document& d) { d.objects[1].id = 1; }},
        {"missing root", [](Nrbf::Document& d) { d.rootId = 77; }},
        {"missing library", [](Nrbf::Document& d) { d.libraries.pop_back(); }},
        {"two chars in a char", [](Nrbf::Document& d) { d.objects[0].values[2].text = "ab"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case so that one change does not carry over into the next.
        Nrbf::Document doc = EveryKind();
        c.spoil(doc);
        EXPECT_FALSE(Nrbf::Write(doc));
    }
}

TEST(Nrbf, MalformedStreamsAreRefused) {
    // Shows first that the helpers build a stream the reader accepts, so that the refusals below
    // come from what each case changes. The bytes are copied out of the temporary builder before
    // it goes away.
    const std::string ok = Bytes().header().library().intClass(1, 5).end().b;
    ASSERT_TRUE(Nrbf::Read(ok));

    struct Case {
        const char* what;
        // A std::string keeps the zero bytes these streams are full of.
        std::string bytes;
        // A part of the expected error text. It shows that the stream was refused for the intended
        // reason and not for another flaw met earlier.
        const char* message;
    };
    // Many cases claim more than the bytes can hold: a string of 100 bytes with five given, 4
    // nulls for 3 elements, or a million members. The length ff ff ff ff 0f decodes to 0xffffffff,
    // above the int32 maximum, and a prefix may have at most five bytes. A run of 0x7fffffff nulls
    // takes only a few bytes, so its element count must be refused before memory is reserved. The
    // four-byte character needs two UTF-16 units and so cannot be a single char.
    const Case cases[] = {
        {"empty", "", "ends inside"},
        {"no header", Bytes().library().end().b, "no stream header"},
        {"version 2.0", Bytes().u8(0).i32(1).i32(-1).i32(2).i32(0).end().b, "version"},
        {"no end record", Bytes().header().library().intClass(1, 5).b, "ends inside"},
        {"bytes after the end", ok + "x", "after the end record"},
        {"unknown record", Bytes().header().u8(99).end().b, "not allowed"},
        {"method call", Bytes().header().u8(21).end().b, "MethodCall"},
        {"binary array", Bytes().header().u8(7).i32(1).end().b, "BinaryArray"},
        {"root missing", Bytes().header(5).library().intClass(1, 5).end().b, "root"},
        {"class before its library", Bytes().header().intClass(1, 5).end().b, "library"},
        {"duplicate object id", Bytes().header().library().intClass(1, 5).intClass(1, 6).end().b,
         "not unique"},
        {"duplicate library id", Bytes().header().library().library().intClass(1, 5).end().b, "not unique"},
        {"object id 0", Bytes().header(0).library().intClass(0, 5).end().b, "not unique"},
        {"length prefix of six bytes", Bytes().header().u8(6).i32(1).raw("\x80\x80\x80\x80\x80\x01").end().b,
         "length prefix"},
        {"length past int32", Bytes().header().u8(6).i32(1).raw("\xff\xff\xff\xff\x0f").end().b,
         "length prefix"},
        {"string past the end", Bytes().header().u8(6).i32(1).u8(100).raw("short").end().b,
         "longer than the rest"},
        {"overlong UTF-8", Bytes().header().u8(6).i32(1).str("\xc0\xaf").end().b, "UTF-8"},
        {"UTF-16 surrogate", Bytes().header().u8(6).i32(1).str("\xed\xa0\x80").end().b, "UTF-8"},
        {"member count past the file", Bytes().header().library().u8(5).i32(1).str("C").i32(1000000).end().b,
         "member count"},
        {"negative member count", Bytes().header().library().u8(5).i32(1).str("C").i32(-1).end().b,
         "negative"},
        {"bad member type", Bytes().header().library().u8(5).i32(1).str("C").i32(1).str("a").u8(8).end().b,
         "member type"},
        {"primitive type String",
         Bytes().header().library().u8(5).i32(1).str("C").i32(1).str("a").u8(0).u8(18).end().b,
         "primitive type"},
        {"same member twice",
         Bytes()
             .header()
             .library()
             .u8(5)
             .i32(1)
             .str("C")
             .i32(2)
             .str("a")
             .str("a")
             .u8(0)
             .u8(0)
             .u8(8)
             .u8(8)
             .i32(2)
             .i32(1)
             .i32(2)
             .end()
             .b,
         "twice"},
        {"dangling member reference", Bytes().header().library().objectClass(1).u8(9).i32(42).end().b,
         "missing"},
        {"string member holding a number",
         Bytes()
             .header()
             .library()
             .u8(5)
             .i32(1)
             .str("C")
             .i32(1)
             .str("s")
             .u8(1)
             .i32(2)
             .u8(8)
             .u8(8)
             .i32(3)
             .end()
             .b,
         "cannot stand"},
        {"string member referring to a class",
         Bytes().header().library().u8(5).i32(1).str("C").i32(1).str("s").u8(1).i32(2).u8(9).i32(1).end().b,
         "another type"},
        {"null run outside an array", Bytes().header().library().objectClass(1).u8(13).u8(2).end().b,
         "cannot stand"},
        {"class-with-id without its class", Bytes().header().u8(1).i32(1).i32(7).end().b, "class-with-id"},
        {"negative array length", Bytes().header().u8(16).i32(1).i32(-1).end().b, "negative"},
        {"primitive array past the file", Bytes().header().u8(15).i32(1).i32(1000).u8(8).end().b, "longer"},
        {"null run past the array", Bytes().header().u8(16).i32(1).i32(3).u8(13).u8(4).end().b,
         "past the end"},
        {"empty null run", Bytes().header().u8(16).i32(1).i32(3).u8(14).i32(0).end().b, "empty run"},
        {"elements beyond the limit",
         Bytes().header().u8(16).i32(1).i32(0x7fffffff).u8(14).i32(0x7fffffff).end().b,
         "too many array elements"},
        {"char of four bytes", Bytes().header().u8(15).i32(1).i32(1).u8(3).raw("\xf0\x9f\x8e\xb5").end().b,
         "char"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = Nrbf::Read(c.bytes);
        // An assertion rather than an expectation, because the next line reads the error, which
        // exists only after a refusal.
        ASSERT_FALSE(doc);
        EXPECT_NE(doc.error().find(c.message), std::string::npos) << doc.error();
    }
}

TEST(Nrbf, LimitsHoldWhateverTheInputSays) {
    // Classes inside classes, deeper than the limit, refused without exhausting the stack.
    Bytes deep;
    deep.header().library();
    const int levels = 10000;
    // Each class's only member holds the next class, so 10000 objects nest inside one another.
    for (int i = 1; i <= levels; ++i) deep.objectClass(i);
    // Record 10 is null and fills the innermost member, so the stream is complete and only its
    // depth is at fault.
    deep.u8(10).end();
    auto refused = Nrbf::Read(deep.b);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("nested too deeply"), std::string::npos);

    Nrbf::Limits small;
    // The header alone takes 17 bytes, so any stream with a header is over this limit.
    small.maxInputBytes = 16;
    auto tooLarge = Nrbf::Read(Bytes().header().library().intClass(1, 5).end().b, small);
    ASSERT_FALSE(tooLarge);
    EXPECT_NE(tooLarge.error().find("too large"), std::string::npos);

    Nrbf::Limits fewObjects;
    fewObjects.maxObjects = 3;
    Bytes many;
    many.header().library();
    // Four strings against a limit of three. The root, id 1, is among them, so the count is the
    // only reason to refuse.
    for (int i = 1; i <= 4; ++i) many.u8(6).i32(i).str("s");
    auto tooMany = Nrbf::Read(many.end().b, fewObjects);
    ASSERT_FALSE(tooMany);
    EXPECT_NE(tooMany.error().find("too many objects"), std::string::npos);
}

TEST(Nrbf, AnyLibraryNameAndLibrariesAnywhere) {
    // A library record may stand just before the value that needs it, inside a member.
    const std::string name = "任意の名前, Version=9.9.9.9";
    // Library 8 stands between the declaration of object 1's member and the value of that member,
    // object 2. Its name is empty, and the other name is not ASCII: names are kept as they are and
    // not checked against a known list.
    const std::string bytes = Bytes()
                                  .header()
                                  .u8(12)
                                  .i32(7)
                                  .str(name)
                                  .objectClass(1, 7)
                                  .u8(12)
                                  .i32(8)
                                  .str("")
                                  .intClass(2, 3, 8)
                                  .end()
                                  .b;
    auto doc = Nrbf::Read(bytes);
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_EQ(doc->FindLibrary(7)->name, name);
    // Object 2 exists only as a member's value, yet it can be found by its id like a top-level
    // object.
    EXPECT_EQ(doc->Find(2)->values[0].AsInt32(), 3);
}

TEST(Nrbf, Utf8Validation) {
    // The refused ones are a sequence cut short, overlong forms of smaller code points, the
    // surrogate U+DFFF, U+110000 just past the last code point, a lead byte that UTF-8 never uses,
    // and a continuation byte on its own. U+FFFD (ef bf bd) is an ordinary character and must
    // pass, although decoders often put it in place of bad input.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain", true},
        {"\xc3\xa9", true},
        {"\xf0\x9f\x8e\xb5", true},
        {"\xef\xbf\xbd", true},
        {"\xc3", false},
        {"\xc0\x80", false},
        {"\xe0\x80\x80", false},
        {"\xed\xbf\xbf", false},
        {"\xf4\x90\x80\x80", false},
        {"\xf5\x80\x80\x80", false},
        {"\x80", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(Nrbf::IsValidUtf8(text), valid) << testing::PrintToString(text);
}

}  // namespace
}  // namespace korvex
