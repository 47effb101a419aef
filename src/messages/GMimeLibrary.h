#pragma once

// GMime keeps tables (charset aliases, an iconv cache) that must be set up
// once per process before any of its functions is used; safe to call from
// every user of the library.
void InitialiseGMime();
