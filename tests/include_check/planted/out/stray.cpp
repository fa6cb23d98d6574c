// Beside a build tree, not in one: checked as any other file.
