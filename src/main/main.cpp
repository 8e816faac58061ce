#include "main/game.hpp"

int main() { return rc::run_game(); }
