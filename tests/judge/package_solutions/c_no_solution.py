# Scores 0: prints "No solution"
with open("twinroot.out", "w") as out:
    out.write("No solution\n")
