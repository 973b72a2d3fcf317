/*
 * Repeats read until the requested bytes have arrived, since one call may deliver fewer; early end
 * of input gives -1.
 */
#include <errno.h>
#include <unistd.h>

int read_all(int fd, char *buf, long left)
{
    if (fd < 0)
        return -1;
    while (left > 0) {
        ssize_t n = read(fd, buf, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        buf += n;
        left -= n;
    }
    return left == 0 ? 0 : -1;
}
