#pragma once
// The settings a site may change without touching its data: environment variables (QUORIN_…),
// read when they are needed, so the program, quorin-tool and a test each see their own.
namespace quorin {

// The setting's value when it holds a positive whole number, else fallback.
int positiveSetting(const char* name, int fallback);

}  // namespace quorin
