#include "viewer/step_rules.h"

namespace viewer {

int nextEntry(int selected, int count)
{
    return selected != count - 1 ? selected + 1 : selected;
}

int previousEntry(int selected)
{
    return selected > 0 ? selected - 1 : selected;
}

int tickEntry(int num, int count)
{
    return num < 0 || num >= count ? 0 : num;
}

int wrappedNext(int entry, int count)
{
    return entry == count - 1 ? 0 : entry + 1;
}

// Step by step, as the pages always stepped: an entry outside the list keeps going down.
int wrappedBack(int entry, int count, int steps)
{
    for (int i = 0; i < steps; ++i)
        entry = entry == 0 ? count - 1 : entry - 1;
    return entry;
}

int pageStep(int slots)
{
    return slots - 1;
}

} // namespace viewer
