#pragma once

namespace viewer {

// Where each step goes, as plain arithmetic on list entries: the handlers take their entries
// from here, and so does the guess of what to read ahead, so that the two cannot part.

/// The entry Next shows from the selected one (-1 for none): the one after it, stopping at the
/// last.
int nextEntry(int selected, int count);

/// The entry Prev shows from the selected one: the one before it, stopping at the first.
int previousEntry(int selected);

/// The entry a tick of the slide show shows: Num, or the first when Num is outside the list.
int tickEntry(int num, int count);

/// The entry after `entry`, wrapping from the last to the first, as a show and a page go on.
int wrappedNext(int entry, int count);

/// The entry `steps` entries before `entry`, wrapping from the first to the last, as the
/// thumbnail pages step back.
int wrappedBack(int entry, int count, int steps);

/// The entries a thumbnail page steps on by: one less than it shows, since its last slot is the
/// first of the next page.
int pageStep(int slots);

} // namespace viewer
