// Owner of the precompiled headers.
