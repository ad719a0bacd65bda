// Encodes a PCM sound file (anything libsndfile reads) to Ogg Vorbis.
// The stream serial number is fixed so that the output is byte-for-byte
// reproducible for the same input.
//   vorbis_encode IN.wav OUT.ogg [quality -0.1..1.0]
#include <sndfile.h>
#include <vorbis/vorbisenc.h>
#include <ogg/ogg.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Reads sound as interleaved floats in chunks of up to 4096 frames, runs them through the Vorbis
// analysis and writes the resulting packets as Ogg pages. The three header packets come first and
// are flushed, so that audio starts on a fresh page. WritePages then takes pages as they fill, and
// a closing flush writes the rest. A failed write clears ok, which ends the loop and makes the
// exit code 1.
static bool WritePages(ogg_stream_state& os, FILE* out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        if (fwrite(page.header, 1, page.header_len, out) != size_t(page.header_len)) return false;
        if (fwrite(page.body, 1, page.body_len, out) != size_t(page.body_len)) return false;
    }
    return true;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s IN OUT.ogg [quality]\n", argv[0]);
        return 2;
    }
    float quality = argc > 3 ? float(std::atof(argv[3])) : 0.4f;
    // libsndfile wants the format field zero when it opens a file for reading, hence the zeroed
    // struct.
    SF_INFO info{};
    SNDFILE* in = sf_open(argv[1], SFM_READ, &info);
    if (!in) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, info.channels, info.samplerate, quality) != 0) {
        std::fprintf(stderr, "vorbis encoder refused %d ch / %d Hz\n", info.channels, info.samplerate);
        return 1;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "kiribane content tools");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x4B495249);  // fixed serial

    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    bool ok = WritePages(os, out, true);

    const int chunk = 4096;
    std::vector<float> buf(size_t(chunk) * info.channels);
    bool eos = false;
    while (ok && !eos) {
        sf_count_t frames = sf_readf_float(in, buf.data(), chunk);
        if (frames <= 0) {
            // Reporting zero samples marks the end of the sound; the blocks still buffered come
            // out in the loop below, so eos is set only after it.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** dst = vorbis_analysis_buffer(&vd, int(frames));
            // Splits the interleaved samples into one array per channel: in stereo, frame 5 of
            // channel 1 comes from buf[11].
            for (sf_count_t i = 0; i < frames; ++i)
                for (int c = 0; c < info.channels; ++c) dst[c][i] = buf[size_t(i) * info.channels + c];
            vorbis_analysis_wrote(&vd, int(frames));
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                ok = ok && WritePages(os, out, false);
            }
        }
        if (frames <= 0) eos = true;
    }
    ok = ok && WritePages(os, out, true);

    // The block refers to the analysis state and that refers to vi, so they are cleared in this
    // order.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    sf_close(in);
    if (std::fclose(out) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "write error on %s\n", argv[2]);
        return 1;
    }
    return 0;
}
