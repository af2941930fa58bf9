"""The game's sprite-sheet frames, each drawn by a function of one of these modules."""
