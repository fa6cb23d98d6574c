// Planted fault for the product's warnings (compiled alone, never linked):
// a function with external linkage that no header declares. Another file's
// helper(int) would take its calls in a unit.
long helper(long v) { return v + 1; }
