/*
 * Applies typed edits to group texts in place and keeps a thread's own copy of the work in step
 * with them. Inserted bytes are shared between copies of an edit and may be made on first reading.
 * A replica holds either a shared, read-only work or a private edited one, and moves from the
 * first to the second at its first edit. Growing a big text reserves spare room, so that later
 * keys seldom move it.
 */
#include "core/work_edits.h"

#include <algorithm>

#include "core/big_buffer.h"

namespace tvl {

namespace {

// Smaller texts are copied in no time: they grow as strings do.
constexpr std::size_t roomy_from_bytes = 64 * 1024;

// An eighth of the text: a big paste still finds the room full now and then, a key hardly ever.
std::size_t typing_room(std::size_t size) { return size / 8 + roomy_from_bytes; }

}  // namespace

InsertedBytes::InsertedBytes(std::string bytes) {
    if (bytes.empty()) return;
    held_ = std::make_shared<Held>();
    std::call_once(held_->made, [&] { held_->bytes = std::move(bytes); });
}

InsertedBytes InsertedBytes::made_on_reading(std::function<std::string()> make) {
    InsertedBytes out;
    out.held_ = std::make_shared<Held>();
    out.held_->make = std::move(make);
    return out;
}

// Readers arriving together wait until one has made the bytes. If `make` throws, the once-flag
// stays unset and the next reader tries again. The view lasts while some copy of these bytes is
// alive.
std::string_view InsertedBytes::view() const {
    if (!held_) return {};
    std::call_once(held_->made, [this] {
        if (held_->make) held_->bytes = held_->make();
        // Frees whatever the function captured, since it is not called again.
        held_->make = nullptr;
    });
    return held_->bytes;
}

void apply_text_edit(std::string& text, std::size_t position, std::size_t removed, std::string_view inserted) {
    const std::size_t at = std::min(position, text.size());
    removed = std::min(removed, text.size() - at);
    const std::size_t after = text.size() - removed + inserted.size();
    // A full text of 800,000 bytes that gains one asks for 965,537: the new size, an eighth of it
    // and 64 KiB.
    if (after > text.capacity() && after > roomy_from_bytes) reserve_with_room(text, after);
    text.replace(at, removed, inserted);
}

void reserve_with_room(std::string& text, std::size_t size) { reserve_big(text, size + typing_room(size)); }

// Order matters: each position refers to the text as the edits before it left it.
void apply_typed_edits(Work& work, const std::vector<TypedEdit>& edits) {
    for (const TypedEdit& edit : edits)
        if (edit.group < work.groups.size())
            apply_text_edit(work.groups[edit.group].text, edit.position, edit.removed, edit.inserted);
}

void give_typing_room(Work& work) {
    for (Group& group : work.groups) {
        std::string& text = group.text;
        const std::size_t room = typing_room(text.size());
        // Acts only when under half the room is left, so a text with enough spare is not copied
        // again. At 800,000 bytes the room is 165,536, and the limit 82,768.
        if (text.size() > roomy_from_bytes && text.capacity() - text.size() < room / 2)
            text.reserve(text.size() + room);
    }
}

const Work* WorkReplica::update(std::shared_ptr<const Work> whole, const std::vector<TypedEdit>& edits) {
    struct Unwatched final : EditWatch {
        void before(std::size_t, std::string_view, std::size_t, std::size_t) override {}
        void after(std::size_t, std::string_view, std::size_t, std::size_t) override {}
    } unwatched;
    return update(std::move(whole), edits, unwatched);
}

const Work* WorkReplica::update(std::shared_ptr<const Work> whole, const std::vector<TypedEdit>& edits,
                                EditWatch& watch) {
    if (whole) {
        base_ = std::move(whole);
        // `current` prefers the edited copy, so an old one left here would hide the new work.
        edited_.reset();
    }
    if (!edits.empty() && (base_ || edited_)) {
        try {
            if (!edited_) {
                // The base is shared and const, so edits need a private copy. The base is let go
                // only once that copy exists.
                edited_ = std::make_unique<Work>(*base_);
                base_.reset();
            }
            for (const TypedEdit& edit : edits) {
                if (edit.group >= edited_->groups.size()) continue;
                std::string& text = edited_->groups[edit.group].text;
                // Clamped here too, so that `watch` hears the place and size really applied.
                const std::size_t at = std::min(edit.position, text.size());
                const std::size_t removed = std::min(edit.removed, text.size() - at);
                // May run `make`; if that throws, `watch` has not yet been told of this edit.
                const std::string_view inserted = edit.inserted;
                watch.before(edit.group, text, at, removed);
                apply_text_edit(text, at, removed, inserted);
                watch.after(edit.group, text, at, inserted.size());
            }
        } catch (...) {
            // Out of memory part of the way: a copy short of some edits must never pass for the work.
            reset();
            throw;
        }
    }
    return current();
}

void WorkReplica::reset() {
    base_.reset();
    edited_.reset();
}

}  // namespace tvl
