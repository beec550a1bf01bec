"""Builds a Bell-state circuit and prints its summary."""

import palvantoreth as pv

bell = pv.Circuit(2)
bell.h(0)
bell.cx(0, 1)
print(repr(bell))
