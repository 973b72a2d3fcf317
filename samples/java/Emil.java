import java.util.ArrayList;
import java.util.List;
import java.util.Scanner;

// Exercise 3 -- Emil Berg
// Statistics over a list of grades.
public class Emil {

    // all grades read so far
    private final List<Integer> grades = new ArrayList<>();

    // adds one grade, rejects anything outside 0..100
    public void add(int grade) {
        if (grade < 0 || grade > 100) {
            throw new IllegalArgumentException("invalid grade " + grade);
        }
        grades.add(grade);
    }

    // mean of the grades (0 when there are none)
    public double average() {
        if (grades.isEmpty()) {
            return 0.0;
        }
        long sum = 0;
        for (int g : grades) {
            sum += g;
        }
        return (double) sum / grades.size();
    }

    // counts per band of 10 points
    public int[] histogram() {
        int[] bands = new int[11];
        for (int g : grades) {
            bands[g / 10]++;
        }
        return bands;
    }

    // a row of hashes
    static String bar(int length) {
        StringBuilder sb = new StringBuilder();
        for (int i = 0; i < length; i++) {
            sb.append('#');
        }
        return sb.toString();
    }

    public static void main(String[] args) {
        Emil e = new Emil();
        Scanner sc = new Scanner(System.in);
        int read = 0;
        while (sc.hasNextInt()) {
            e.add(sc.nextInt());
            read++;
        }
        System.out.println("Grades: " + read);
        System.out.printf("Average: %.1f%n", e.average());
        int[] bands = e.histogram();
        for (int i = 0; i < bands.length; i++) {
            System.out.printf("%3d-%3d %s%n", i * 10, i * 10 + 9, bar(bands[i]));
        }
    }
}
