#pragma once
// The owner-drawn list as a screen reader sees it: a table of rows and columns whose cells read
// as the painting shows them.

// Installs the accessibility factory of TSeznam (once per process).
void InstalujPristupnostSeznamu();
