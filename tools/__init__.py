"""busline's asset generators and their checks, one package with one entry point:

    python3 -m tools regenerate [--write]   # every generator, compared with (or written into) the repository
    python3 -m tools check                  # regenerate's comparison and every other check
    python3 -m tools NAME [--out DIR]       # one generator by name (python3 -m tools list)

Run it from the repository's top folder. See docs/generators.md.
"""
