#pragma once

#include "toolkit/pictures/jpeg_entropy.h"
#include "toolkit/pictures/jpeg_layout.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace tk::jpeg {

/// Where an MCU row starts in the entropy data, and the DC predictors of the components there.
struct RowStart
{
    BitPosition position;
    DcSums dc;
};

/// Where the first `rows` MCU rows of a JPEG without restart markers start, found by `threads`
/// threads side by side: each reads the code lengths of its share of the entropy data from a
/// guessed start, then on until its path meets the next thread's, which from there is the path
/// of a decode from the start. One thread reads from the start up to those rows only. Nothing
/// when two paths do not meet within the next share, or a code on the path of the decode is no
/// code of its table.
std::optional<std::vector<RowStart>> rowStarts(
    const QByteArray& bytes, const Layout& layout, int threads, int rows);

} // namespace tk::jpeg
