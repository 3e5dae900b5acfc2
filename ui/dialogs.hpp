// The design dialogs: each clears the screen, then designs one section per
// cycle until the user enters 0 at a prompt.
#pragma once

void filtr_dp(); // low-pass
void filtr_gp(); // high-pass
void filtr_sp(); // band-pass
