// Moving the cursor of the editor.
#include "cursor.h"
void move_cursor(int x, int y)
{
    if (x < 0)
        x = 0;
    if (x >= width)
        x = width - 1;
    if (y < 0)
        y = 0;
    if (y >= height)
        y = height - 1;
    cursor_x = x;
    cursor_y = y;
}
