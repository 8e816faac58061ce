/*
 * Answers a frame's questions about time and input from one shared source, or from raylib while
 * none is set.
 */
#include "simulation/input.hpp"

#include <raylib.h>

namespace rc {

namespace {

// Borrowed, not owned, and looked up on each call, so a change takes effect immediately.
InputSource* source = nullptr;

}  // namespace

void set_input_source(InputSource* s) { source = s; }

float frame_time() { return source ? source->frame_time() : GetFrameTime(); }

bool key_down(int key) { return source ? source->key_down(key) : IsKeyDown(key); }

bool key_pressed(int key) { return source ? source->key_pressed(key) : IsKeyPressed(key); }

float turn_amount() { return source ? source->turn_amount() : 0.0f; }

MoveAmount move_amount() { return source ? source->move_amount() : MoveAmount{}; }

}  // namespace rc
