// libFuzzer target for the program's own GIF reader: the layout walk over every block, then the
// animation composed frame by frame, over two plays, as full-size mode plays it.
#include "picture_input.h"
#include "toolkit/pictures/decoded_limit.h"
#include "toolkit/pictures/gif/gif_decoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The size the input picks is left aside: the animation plays at the natural size.
    const std::optional<fuzz::PictureFile> input = fuzz::pictureFile(data, size);
    if (!input)
        return 0;
    const QByteArray& bytes = input->bytes;
    const std::optional<tk::gif::Layout> layout = tk::gif::readLayout(tk::headerReader(bytes));
    if (!layout)
        return 0;
    if (tk::gif::animationBytes(*layout) > tk::maxDecodedBytes)
        return 0;
    tk::gif::Animation animation(tk::headerReader(bytes), layout->canvas);
    for (int play = 0; play < 2; ++play) {
        for (int frame = 0; frame < 256 && animation.nextFrame(); ++frame) {
            // What the player promises of every frame it gives.
            if (animation.canvas().size() != layout->canvas || animation.delay() < 20)
                std::abort();
        }
        animation.restart();
    }
    return 0;
}
