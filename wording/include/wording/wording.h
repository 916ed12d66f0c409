#pragma once

// The Japanese sentences kolven and kolven-cli say. The libraries below
// report what happened as values; only this library turns them into words,
// so that both programs say the same thing in the same words.
namespace wording {
} // namespace wording
