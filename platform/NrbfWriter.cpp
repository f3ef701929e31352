/*
 * Turns a document into one NRBF stream held in a string. Run checks the document, writes the
 * header, then works through a queue of object ids from the root on and adds whatever the root
 * does not reach. References met on the way queue their targets, so objects follow one another
 * instead of nesting; strings are the exception and go out where they are first met. Sets of
 * written ids keep objects and libraries from appearing twice. The lookups by id rely on the check
 * having passed.
 */
#include "platform/NrbfWriter.h"

#include <deque>
#include <map>
#include <unordered_map>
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

class Writer {
  public:
    explicit Writer(const Document& doc) : doc_(doc), objects_(NrbfRules::IndexOf(doc)) {}

    Result<std::string> Run() {
        if (std::string e = NrbfRules::CheckDocument(doc_); !e.empty()) return Error{"cannot write: " + e};
        U8(RecordType::SerializedStreamHeader);
        I32(doc_.rootId);
        I32(doc_.headerId);
        I32(1);
        I32(0);
        pending_.push_back(doc_.rootId);
        Drain();
        // Objects the root does not lead to still go into the stream. Draining after each one lets
        // its own targets follow it, and ids already written drop out in Drain.
        for (const Object& o : doc_.objects) {
            pending_.push_back(o.id);
            Drain();
        }
        for (const Nrbf::Library& l : doc_.libraries) Library(l.id);
        U8(RecordType::MessageEnd);
        // The buffer is moved out, so a Writer serves for one run.
        return std::move(out_);
    }

  private:
    void U8(RecordType t) { out_.push_back(static_cast<char>(t)); }
    void Byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
    // Least significant byte first: 258 in four bytes is 02 01 00 00. Bits above the given size
    // are dropped.
    void RawBits(int bytes, uint64_t v) {
        for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
    void I32(int32_t v) { RawBits(4, static_cast<uint32_t>(v)); }
    // Writes no type byte, so the type must already stand in the stream: in the class metadata,
    // the array header or the MemberPrimitiveTyped record. A Char has no length before it, as its
    // lead byte tells how many bytes belong to it.
    void Primitive(const Value& v) {
        if (const int size = NrbfRules::PrimitiveSize(v.primitive))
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
            // An id can be queued several times, once for each reference met before its object is
            // written.
            if (!written_.count(id)) WriteObject(*objects_.at(id));
        }
    }

    void Library(int32_t id) {
        // Appends a whole record, so it must be called before the record that names the library is
        // begun. Later calls for the same id do nothing.
        if (!librariesWritten_.insert(id).second) return;
        U8(RecordType::BinaryLibrary);
        I32(id);
        Nrbf::AppendString(out_, doc_.FindLibrary(id)->name);
    }

    void WriteObject(const Object& o) {
        // Marked before the content, so an object that refers to itself writes a plain reference
        // and is not queued again.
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
                // Counts elements, not records: five nulls in a row count as 5 though a single
                // record stands for them.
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
            // Counts the nulls from i on. The values A, null, null, null, B become A, one
            // ObjectNullMultiple256 with 3, and B. A run of 256 no longer fits the one-byte count
            // and takes the four-byte form.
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
        // The lookup by address spares building the metadata again; the one by content finds equal
        // layouts. If objects 1 and 5 have equal layouts in separate ClassInfo objects, 1 becomes
        // the owner, and for 5 emplace returns the existing entry, so its layout is mapped to 1 as
        // well.
        if (known == layoutOwner_.end()) {
            // The record type tells the kinds apart in the file; in the key the last byte does.
            const std::string key = Metadata(info) + static_cast<char>(info.systemClass * 2 + info.hasTypes);
            const auto first = metadataOwner_.emplace(key, o.id).first;
            known = layoutOwner_.emplace(&info, first->second).first;
        }
        // The owner is the object itself exactly when it is the first of its layout, since each
        // object is written once.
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
        // The values take the same form after ClassWithId, because the owner's metadata describes
        // them. Members declared primitive are bare bytes; the others need a record that says what
        // they are.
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
            // The type bytes of all members come first, then the details in the same order. For an
            // Int32, a String and a Class member that is three type bytes, one byte for the
            // primitive type, nothing for the string, then a class name and library id.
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
        // The inline record carries the string's id, so later values can refer to it.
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
    // Points into doc_, which must outlive the Writer.
    const NrbfRules::ObjectIndex objects_;
    // This map and the next give the id of the object whose record spells the layout out.
    std::unordered_map<const ClassInfo*, int32_t> layoutOwner_;
    std::map<std::string, int32_t> metadataOwner_;
};

}  // namespace

// Each call gets a fresh Writer, because its buffer and sets describe a single stream. If the
// check fails, the result is the error and no bytes.
Result<std::string> NrbfWriter::Write(const Nrbf::Document& document) {
    return Writer(document).Run();
}

}  // namespace korvex
