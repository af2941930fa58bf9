"""What every frame shares: the look of the game in a few numbers."""

WHITE = (1.0, 1.0, 1.0)
BLACK = (0.0, 0.0, 0.0)
# The ink of the block icons: a soft slate that reads on a white block and in grey scale.
INK = (0.23, 0.26, 0.36)
# The fallen star: warm gold with a lighter heart and an amber rim.
STAR_GOLD = (1.0, 0.86, 0.52)
STAR_HEART = (1.0, 0.98, 0.90)
STAR_RIM = (0.80, 0.52, 0.16)
# The artifact lying on the board and the save icon.
ARTIFACT = (0.80, 0.93, 1.0)

# A block fills 104 of the 105 layout units of a cell (96 of 97 pixels at 1920 x 1080).
BLOCK = 104
BLOCK_RADIUS = 17.0
ICON = 64
# The tooltip's outline: thickness and the opacity of the bubble it continues.
TOOLTIP_EDGE = 12
TOOLTIP_ALPHA = 0.84
