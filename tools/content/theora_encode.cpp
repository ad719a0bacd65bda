// Encodes raw RGB24 frames read from standard input into an Ogg Theora file.
// The stream serial number is fixed so that the output is reproducible.
//   theora_encode WIDTH HEIGHT FPS QUALITY(0..63) OUT.ogv  < frames.rgb
// The coded frame is rounded up to multiples of 16; the picture sits at its
// top left (offset 0, 0) and the padding repeats the last row and column.
#include <theora/theoraenc.h>
#include <ogg/ogg.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Reads packed RGB frames from standard input, converts them to 4:2:0 planes and writes the
// encoder's packets as Ogg pages. The header packets go out first, flushed so that each starts a
// page of its own; the frame packets follow, and a last flush writes what the stream still holds.
// WritePages takes full pages only unless flush is set, and stops at the first short write, after
// which ok stays false. Input is read one frame ahead, because the encoder must be told which
// frame is the last.
static bool WritePages(ogg_stream_state& os, FILE* out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        if (fwrite(page.header, 1, page.header_len, out) != size_t(page.header_len)) return false;
        if (fwrite(page.body, 1, page.body_len, out) != size_t(page.body_len)) return false;
    }
    return true;
}

static unsigned char Clamp(int v) { return (unsigned char)(v < 0 ? 0 : v > 255 ? 255 : v); }

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s W H FPS QUALITY OUT.ogv < rgb\n", argv[0]);
        return 2;
    }
    // atoi gives 0 for text that is not a number, so the check below turns that away as well.
    const int w = std::atoi(argv[1]), h = std::atoi(argv[2]), fps = std::atoi(argv[3]);
    const int quality = std::atoi(argv[4]);
    if (w <= 0 || h <= 0 || fps <= 0) {
        std::fprintf(stderr, "bad frame size or rate\n");
        return 2;
    }
    FILE* out = std::fopen(argv[5], "wb");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[5]);
        return 1;
    }

    th_info ti;
    th_info_init(&ti);
    // Adding 15 and clearing the low four bits rounds up: a height of 1080 becomes 1088, while
    // 1920 stays as it is.
    const int fw = (w + 15) & ~15, fh = (h + 15) & ~15;
    ti.frame_width = unsigned(fw);
    ti.frame_height = unsigned(fh);
    ti.pic_width = unsigned(w);
    ti.pic_height = unsigned(h);
    ti.pic_x = ti.pic_y = 0;
    ti.fps_numerator = unsigned(fps);
    ti.fps_denominator = 1;
    ti.aspect_numerator = ti.aspect_denominator = 1;
    ti.colorspace = TH_CS_ITU_REC_470BG;
    ti.pixel_fmt = TH_PF_420;
    // A target bitrate of 0 leaves the quality setting in charge, and the granule shift of 6
    // allows up to 64 frames between keyframes.
    ti.target_bitrate = 0;
    ti.quality = quality;
    ti.keyframe_granule_shift = 6;
    th_enc_ctx* enc = th_encode_alloc(&ti);
    th_info_clear(&ti);
    if (!enc) {
        std::fprintf(stderr, "theora encoder refused the settings\n");
        return 1;
    }

    ogg_stream_state os;
    ogg_stream_init(&os, 0x4B495242);  // fixed serial
    th_comment tc;
    th_comment_init(&tc);
    th_comment_add_tag(&tc, const_cast<char*>("ENCODER"), const_cast<char*>("kiribane content tools"));
    ogg_packet op;
    bool ok = true;
    // The encoder must hand out all its headers before it takes the first frame.
    while (th_encode_flushheader(enc, &tc, &op) > 0) {
        ogg_stream_packetin(&os, &op);
        ok = ok && WritePages(os, out, true);
    }
    th_comment_clear(&tc);

    const size_t frameBytes = size_t(w) * h * 3;
    std::vector<unsigned char> rgb(frameBytes), next(frameBytes);
    std::vector<unsigned char> y(size_t(fw) * fh), cb(size_t(fw / 2) * (fh / 2)), cr(cb.size());
    th_ycbcr_buffer ycbcr;
    ycbcr[0] = {fw, fh, fw, y.data()};
    ycbcr[1] = {fw / 2, fh / 2, fw / 2, cb.data()};
    ycbcr[2] = {fw / 2, fh / 2, fw / 2, cr.data()};
    // rgb is captured by reference, so this reads the current frame even after the swap below.
    // With w at 100, column 105 reads column 99.
    auto px = [&](int i, int j) {
        i = i < w ? i : w - 1;
        j = j < h ? j : h - 1;
        return &rgb[(size_t(j) * w + i) * 3];
    };

    // A short read, such as a cut-off last frame, counts as the end of the input.
    bool have = fread(rgb.data(), 1, frameBytes, stdin) == frameBytes;
    int frames = 0;
    while (ok && have) {
        bool haveNext = fread(next.data(), 1, frameBytes, stdin) == frameBytes;
        // BT.601, studio range.
        for (int j = 0; j < fh; ++j)
            for (int i = 0; i < fw; ++i) {
                const unsigned char* p = px(i, j);
                // White gives (220 * 255 + 128) / 256 + 16 = 235 and black gives 16.
                y[size_t(j) * fw + i] = Clamp((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) / 256 + 16);
            }
        for (int j = 0; j < fh / 2; ++j)
            for (int i = 0; i < fw / 2; ++i) {
                // Each chroma sample averages a 2x2 block; fw and fh are multiples of 16, so the
                // blocks fill the frame exactly.
                int r = 0, g = 0, b = 0;
                for (int dj = 0; dj < 2; ++dj)
                    for (int di = 0; di < 2; ++di) {
                        const unsigned char* p = px(2 * i + di, 2 * j + dj);
                        r += p[0], g += p[1], b += p[2];
                    }
                r /= 4, g /= 4, b /= 4;
                cb[size_t(j) * (fw / 2) + i] = Clamp((-38 * r - 74 * g + 112 * b + 128) / 256 + 128);
                cr[size_t(j) * (fw / 2) + i] = Clamp((112 * r - 94 * g - 18 * b + 128) / 256 + 128);
            }
        if (th_encode_ycbcr_in(enc, ycbcr) != 0) {
            std::fprintf(stderr, "encoder rejected frame %d\n", frames);
            ok = false;
            break;
        }
        const int last = haveNext ? 0 : 1;
        while (th_encode_packetout(enc, last, &op) > 0) {
            ogg_stream_packetin(&os, &op);
            ok = ok && WritePages(os, out, false);
        }
        ++frames;
        rgb.swap(next);
        have = haveNext;
    }
    ok = ok && WritePages(os, out, true);
    th_encode_free(enc);
    ogg_stream_clear(&os);
    if (std::fclose(out) != 0) ok = false;
    // Input without a single whole frame is a failure too, even though the headers were written.
    if (!ok || frames == 0) {
        std::fprintf(stderr, "encoding failed after %d frames\n", frames);
        return 1;
    }
    std::fprintf(stderr, "%d frames written to %s\n", frames, argv[5]);
    return 0;
}
