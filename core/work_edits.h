// A key typed into a group's keywords travels as an edit (where, what went, what came) rather
// than as the whole text: the window thread applies it to the work in place, and each thread
// that keeps a copy of the work of its own (the combine worker, the automatic save) applies the
// same edits to its copy, so that no one copies a big work for a key.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/work.h"

namespace tvl {

// The bytes an edit inserts, shared by every copy of the edit (the combine thread's and the
// automatic save's). A big insertion can be made on first reading, by whichever thread reads it
// first, so that the window thread neither converts nor copies it for them.
class InsertedBytes {
public:
    InsertedBytes() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): an edit is written with its bytes
    InsertedBytes(std::string bytes);
    // NOLINTNEXTLINE(google-explicit-constructor)
    InsertedBytes(const char* bytes) : InsertedBytes(std::string(bytes)) {}
    // Bytes that `make` makes once, on the first thread that reads them.
    static InsertedBytes made_on_reading(std::function<std::string()> make);

    std::string_view view() const;
    // NOLINTNEXTLINE(google-explicit-constructor): read as the bytes themselves
    operator std::string_view() const { return view(); }

private:
    struct Held {
        std::once_flag made;
        std::function<std::string()> make;
        std::string bytes;
    };
    std::shared_ptr<Held> held_;
};

struct TypedEdit {
    std::size_t group = 0;     // an index into the work's groups
    std::size_t position = 0;  // in bytes of the group's UTF-8 text
    std::size_t removed = 0;
    InsertedBytes inserted;
};

// Replaces `removed` bytes at `position` (both clamped to the text) with `inserted`. A big text
// that has to grow gets room for the keys after it too, so that it is copied once, not on
// every key that finds it full.
void apply_text_edit(std::string& text, std::size_t position, std::size_t removed, std::string_view inserted);
// Makes room in `text` for `size` bytes and the typing room after them, as an edit that grows a
// big text does.
void reserve_with_room(std::string& text, std::size_t size);
// Each edit in order; an edit for a group the work does not have is skipped.
void apply_typed_edits(Work& work, const std::vector<TypedEdit>& edits);

// Gives each big text of the work spare room, so that typing grows it in place instead of
// moving all of it to a bigger buffer on the window thread on some key. Costs a copy of the
// texts short of room: for where the whole work is copied anyway.
void give_typing_room(Work& work);

// The copy of the work a thread keeps for itself: given whole now and then (shared with
// whoever made it, not copied), brought up to date by typed edits in between (the shared work
// is copied once, by the first edit).
class WorkReplica {
public:
    // `whole`, when given, replaces what is held; then the edits are applied. Returns the work as
    // it stands, or null when no work was ever given. Forgets the work when the edits fail to
    // apply (out of memory).
    const Work* update(std::shared_ptr<const Work> whole, const std::vector<TypedEdit>& edits);
    // The same, telling `watch` of each edit applied: first with the group's text before the
    // edit, then after it, with the edit's place and sizes clamped as apply_text_edit clamps them.
    struct EditWatch {
        virtual void before(std::size_t group, std::string_view text, std::size_t position, std::size_t removed) = 0;
        virtual void after(std::size_t group, std::string_view text, std::size_t position, std::size_t inserted) = 0;

    protected:
        ~EditWatch() = default;
    };
    const Work* update(std::shared_ptr<const Work> whole, const std::vector<TypedEdit>& edits, EditWatch& watch);
    const Work* current() const { return edited_ ? edited_.get() : base_.get(); }
    // Forgets the work: the next update needs a whole one.
    void reset();

private:
    std::shared_ptr<const Work> base_;
    std::unique_ptr<Work> edited_;
};

}  // namespace tvl
