// Drawing into a fixed-size frame buffer.
#include "frame.h"

static unsigned char frame[480][640];
static const int width = 640;
static const int height = 480;

void draw_pixel(int x, int y, int colour)
{
    // keep the pixel inside the frame
    unsigned char* row;
    if (x < 0)
        x = 0;
    if (x >= width)
        x = width - 1;
    if (y < 0)
        y = 0;
    if (y >= height)
        y = height - 1;
    row = frame[y];
    row[x] = (unsigned char)colour;
}

// the caller checks the range
int pixel_at(int x, int y)
{
    return frame[y][x];
}

void clear_frame(void)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame[y][x] = 0;
}

void draw_marker(int x, int y)
{
    int size = 3;
    if (x < 0)
        x = 0;
    if (x >= width)
        x = width - 1;
    /* rows next */
    if (y < 0)
        y = 0;
    if (y >= height)
        y = height - 1;
    for (int i = -size; i <= size; ++i)
        frame[y][x + i] = 255;
}
