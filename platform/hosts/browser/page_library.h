// The page host's JavaScript half (page_library.js, linked with --js-library), as the C++ half calls it.
// Each function is described where it is written, in the library.
#pragma once

#include <cstdint>

extern "C" {

// The canvas and the page.
int brevandil_attach_canvas(const char* cursor);
void brevandil_detach_canvas();
void brevandil_show_canvas(int shown);
void brevandil_set_title(const char* title);
int brevandil_canvas_width();
int brevandil_canvas_height();
int brevandil_page_hidden();
int brevandil_page_leaving();
int brevandil_page_events();
int brevandil_canvas_losses();

// Frames and their figures.
void brevandil_show_frame(const std::uint8_t* pixels, int width, int height, const int* areas, int count, int frame);
void brevandil_note_queue_empty();
void brevandil_note_presenting();
void brevandil_note_presented();

// The waits, each giving the browser its turn (ASYNCIFY imports).
void brevandil_await_frame();
void brevandil_await_page_event();
void brevandil_await_time(unsigned milliseconds);

// The end of the program.
void brevandil_report_exit(int code);

}  // extern "C"
