"""Generator library for the game's content files (pictures, sounds, particles,
skeletons, physics shapes, fonts). Standard library only; the heavy lifting is
done by rsvg-convert, sox, lame and espeak-ng."""
