"""Point sets: points spread over a silhouette's filled area or along its edge, written in
the layout the game reads (little-endian int32 width and height, then int32 x, y pairs,
y counted from the picture's bottom row)."""

import struct

import numpy as np

INSIDE = 128  # coverage from which a pixel counts as filled


def edge_mask(coverage):
    """Filled pixels with at least one unfilled pixel (or the border) beside them."""
    filled = coverage >= INSIDE
    padded = np.pad(filled, 1, constant_values=False)
    neighbours_filled = (padded[:-2, 1:-1] & padded[2:, 1:-1] & padded[1:-1, :-2]
                         & padded[1:-1, 2:])
    return filled & ~neighbours_filled


def spread(mask, count, rng):
    """About `count` pixels of mask, well spread: the picture is cut into square cells of
    the size that gives that many occupied cells, and each occupied cell gives one random
    pixel of its own. Returns (rows, columns), in a shuffled order."""
    rows, columns = np.nonzero(mask)
    if len(rows) == 0:
        return rows, columns
    if len(rows) <= count:
        order = rng.permutation(len(rows))
        return rows[order], columns[order]
    # The occupied cells shrink in number as cells grow: search the size that gives count.
    def occupied(cell):
        across = int(columns.max() // cell) + 1
        keys = (rows // cell).astype(np.int64) * across + (columns // cell).astype(np.int64)
        return int(np.count_nonzero(np.bincount(keys)))

    low, high = 1.0, 256.0
    for _ in range(16):
        middle = (low + high) / 2.0
        if occupied(middle) > count:
            low = middle
        else:
            high = middle
    cell = high
    keys = (rows // cell).astype(np.int64) * 100000 + (columns // cell).astype(np.int64)
    order = rng.permutation(len(rows))
    _, first = np.unique(keys[order], return_index=True)
    chosen = order[first]
    chosen = chosen[rng.permutation(len(chosen))]
    return rows[chosen], columns[chosen]


def write(path, width, height, rows, columns):
    """Writes a point set; refuses an empty one."""
    if len(rows) == 0:
        raise ValueError(f"{path}: a point set needs at least one point")
    data = [width, height]
    for row, column in zip(rows, columns):
        data += [int(column), int(height - 1 - row)]
    with open(path, "wb") as out:
        out.write(struct.pack("<%di" % len(data), *data))


def write_sets(folder, name, coverage, rng, filled=3000, outline=1200):
    """Writes folder/name (points over the filled area) and folder/Outline/name (points on
    the edge) for a coverage picture (rows top first, 0..255)."""
    import os
    height, width = coverage.shape
    os.makedirs(os.path.join(folder, "Outline"), exist_ok=True)
    rows, columns = spread(coverage >= INSIDE, filled, rng)
    write(os.path.join(folder, name), width, height, rows, columns)
    rows, columns = spread(edge_mask(coverage), outline, rng)
    write(os.path.join(folder, "Outline", name), width, height, rows, columns)
