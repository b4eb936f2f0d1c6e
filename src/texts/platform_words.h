#pragma once
// The texts of the table that the platform layer's own messages are worded with.
#include "platform/com_ports.h"
#include "platform/refusal_words.h"
#include "platform/serial_port.h"
#include "texts/language_texts.h"

namespace sq {

[[nodiscard]] OpenFailureWords openFailureWords(const LanguageTexts& table);
[[nodiscard]] ComPortTableWords comPortTableWords(const LanguageTexts& table);
[[nodiscard]] WriteRefusalWords writeRefusalWords(const LanguageTexts& table);

// Registers the run's table (texts()) as where the writer's refusals take their words from, read at
// each message: a language chosen later is the one shown.
void registerWriteRefusalWords();

}  // namespace sq
