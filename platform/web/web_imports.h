#pragma once
// The JavaScript functions the page hands the module (web/mindweave.js, import object "mw").
// Strings cross as pointer and byte length into the module's memory; colours as four floats 0..1.
#include <cstdint>

#define MW_IMPORT(name) __attribute__((import_module("mw"), import_name(#name)))

extern "C" {
// --- drawing on the canvas (pixels, origin top left); m = the 2D affine a b c d tx ty
MW_IMPORT(begin_frame) void mw_js_begin_frame(int width, int height, float r, float g, float b);
MW_IMPORT(end_frame) void mw_js_end_frame();
// A frame that paints only inside `count` rectangles (x y w h, pixels) over what the canvas
// shows: 0 when the canvas is not at this size (the frame is then drawn whole).
MW_IMPORT(begin_region)
int mw_js_begin_region(int width, int height, float r, float g, float b, const float* rects, int count);
MW_IMPORT(quad)
void mw_js_quad(const float* m, const float* rect, const float* color, float radius, float outline, int sprite, int fill,
                float fillAmount, int fromEnd, int preserveAspect);
MW_IMPORT(text_run)
void mw_js_text_run(const float* m, const char* text, int length, int face, float size, float x, float baseline,
                    const float* color, float outline, float offsetX, float offsetY);
MW_IMPORT(mesh)
void mw_js_mesh(const float* m, const float* vertices, int vertexCount, const float* colors, int colorCount,
                const int32_t* indices, int indexCount);
// Kept images of the frame as drawn so far (ids below 2^53): a copy of the canvas under an id,
// drawn back over the whole frame (1 when the page still holds it at this size), or dropped.
MW_IMPORT(keep_image) void mw_js_keep_image(double id);
MW_IMPORT(reuse_image) int mw_js_reuse_image(double id);
MW_IMPORT(forget_image) void mw_js_forget_image(double id);
// Kept images of subtrees: what is drawn between layer_begin and layer_end goes into image id
// (cleared, at that size) instead of the canvas; layer_draw places it by m with an alpha.
MW_IMPORT(layer_begin) void mw_js_layer_begin(double id, int width, int height);
MW_IMPORT(layer_end) void mw_js_layer_end();
MW_IMPORT(layer_draw) void mw_js_layer_draw(double id, const float* m, float alpha);
MW_IMPORT(layer_forget) void mw_js_layer_forget(double id);
// A sprite's number for quad(), -1 when the bundle has no such PNG.
MW_IMPORT(sprite_id) int mw_js_sprite_id(const char* name, int length);

// --- fonts: faces are the bundle's font files, measured by the same canvas that draws them
MW_IMPORT(font_face) int mw_js_font_face(const char* file, int length);
MW_IMPORT(measure) float mw_js_measure(int face, const char* text, int length, float pixelSize);
// Writes ascent and line distance at the pixel size.
MW_IMPORT(font_metrics) void mw_js_font_metrics(int face, float pixelSize, float* out);
MW_IMPORT(has_char) int mw_js_has_char(int face, uint32_t codepoint);

// --- sound: clips are bundle files, decoded by the page; volumes 0..1 with the mixer applied
MW_IMPORT(audio_clip) void mw_js_audio_clip(const char* name, int nameLength, const char* path, int pathLength);
MW_IMPORT(audio_play) void mw_js_audio_play(const char* name, int length, float volume, int music);
MW_IMPORT(audio_stop_music) void mw_js_audio_stop_music();
MW_IMPORT(audio_music_volume) void mw_js_audio_music_volume(float volume);

// --- the data folder in the browser's storage; each call stores one whole file (or removes it)
MW_IMPORT(store_write) int mw_js_store_write(const char* path, int pathLength, const char* data, int dataLength);
MW_IMPORT(store_remove) void mw_js_store_remove(const char* path, int pathLength);

// --- an address opened in a new tab (the store page of the rating prompt)
MW_IMPORT(open_url) void mw_js_open_url(const char* url, int length);

// --- a text shared: 1 the share sheet opened, 2 copied to the clipboard, 0 neither
MW_IMPORT(share_text) int mw_js_share_text(const char* text, int length);

// --- time: milliseconds of a monotonic clock, and the local offset from UTC at an instant
MW_IMPORT(now_ms) double mw_js_now_ms();
MW_IMPORT(local_offset_minutes) int mw_js_local_offset_minutes(double utcSeconds);
}
