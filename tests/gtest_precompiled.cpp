// The translation unit that the shared precompiled GoogleTest header is built for.
